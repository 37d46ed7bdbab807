#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace ui {

// Plays short WAV files through SDL's audio output. The device opens on the first play and stays
// open; each file is decoded once and kept in the device's format. Where no device opens (no sound
// server, no card) a play is skipped: sounds are a courtesy and never stop the application.
class SoundPlayer {
  public:
    static SoundPlayer& shared();

    // True when the sound was handed to the device.
    bool play(const std::filesystem::path& file);
    // Bytes handed to the device and not yet played.
    std::uint32_t queuedBytes();
    // Whether a device is open.
    bool isOpen();

  private:
    bool open();
    const std::vector<std::uint8_t>* decoded(const std::filesystem::path& file);

    std::mutex mutex_;
    std::uint32_t device_ = 0;
    bool failed_ = false;
    int frequency_ = 0;
    std::uint16_t format_ = 0;
    std::uint8_t channels_ = 0;
    std::map<std::filesystem::path, std::vector<std::uint8_t>> cache_;
};

}  // namespace ui
