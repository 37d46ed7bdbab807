#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

namespace ui {

using SystemSoundID = std::uint32_t;

// Short sounds of the application's bundle, registered once and played by id, and the vibration.
// A play is recorded (ServiceLog "sound": "play" with the file name, "vibrate") and the file is
// played aloud through SoundPlayer where an audio device opens; the desktop has no vibration, so
// that stays recorded only.
class SystemSound {
  public:
    // The id that vibrates instead of playing a file.
    static constexpr SystemSoundID vibrate = 4095;

    // Registers an existing sound file; none when there is no such file. The same file registered
    // twice gets two ids, as on the phone.
    static std::optional<SystemSoundID> create(const std::filesystem::path& file);
    // Unknown ids are ignored.
    static void play(SystemSoundID id);
    static void dispose(SystemSoundID id);
    // The file registered under the id; none for the vibration and unknown ids.
    static std::optional<std::filesystem::path> file(SystemSoundID id);

  private:
    static std::mutex& mutex();
    static std::map<SystemSoundID, std::filesystem::path>& sounds();
};

}  // namespace ui
