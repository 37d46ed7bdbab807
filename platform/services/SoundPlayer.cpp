/*
 * Plays WAV files through one shared SDL audio device. play takes the mutex and opens the device
 * on first use, remembering a failure. It then decodes the file into the device's format through a
 * per-path cache and queues the samples. open must succeed before decoded runs, because the
 * conversion targets the rate, format and channels that open stores.
 */
#include "platform/services/SoundPlayer.h"

#include <SDL.h>

#include <cstring>

#include "platform/foundation/Log.h"

namespace ui {

SoundPlayer& SoundPlayer::shared() {
    static auto* instance = new SoundPlayer;
    return *instance;
}

bool SoundPlayer::open() {
    if (device_ != 0)
        return true;
    // After one failure the device is not tried again for the life of the process.
    if (failed_)
        return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failed_ = true;
        ui::log(std::string("sound: no audio output: ") + SDL_GetError());
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = 22050;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    // SDL converts from this format to whatever the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        failed_ = true;
        ui::log(std::string("sound: no audio device: ") + SDL_GetError());
        // The subsystem is shut again, so a failed attempt leaves audio uninitialised.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    frequency_ = obtained.freq;
    format_ = obtained.format;
    channels_ = obtained.channels;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

const std::vector<std::uint8_t>* SoundPlayer::decoded(const std::filesystem::path& file) {
    if (auto it = cache_.find(file); it != cache_.end())
        return &it->second;
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &format, &buffer, &length)) {
        ui::log("sound: cannot read " + file.filename().string() + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_AudioCVT cvt{};
    const int built =
        SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, format_, channels_, frequency_);
    if (built < 0) {
        SDL_FreeWAV(buffer);
        ui::log("sound: cannot convert " + file.filename().string());
        return nullptr;
    }
    // SDL_ConvertAudio works in place, so the buffer is sized length × len_mult to leave room for
    // a conversion that grows the data.
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(length) *
                                      static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(samples.data(), buffer, length);
    SDL_FreeWAV(buffer);
    // SDL_BuildAudioCVT returns 1 when a conversion is needed and 0 when the formats already
    // match. In that case the copy is trimmed back to the file's length.
    if (built == 1) {
        cvt.buf = samples.data();
        cvt.len = static_cast<int>(length);
        // A failed conversion is not cached, so the next play of that file tries again.
        if (SDL_ConvertAudio(&cvt) != 0)
            return nullptr;
        samples.resize(static_cast<std::size_t>(cvt.len_cvt));
    } else {
        samples.resize(length);
    }
    // The returned pointer stays valid across later insertions, because std::map does not move its
    // elements.
    return &cache_.emplace(file, std::move(samples)).first->second;
}

bool SoundPlayer::play(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    if (!open())
        return false;
    const auto* samples = decoded(file);
    if (!samples || samples->empty())
        return false;
    // Queued sounds play one after another on the single device, not mixed.
    return SDL_QueueAudio(device_, samples->data(), static_cast<Uint32>(samples->size())) == 0;
}

std::uint32_t SoundPlayer::queuedBytes() {
    std::lock_guard lock(mutex_);
    return device_ != 0 ? SDL_GetQueuedAudioSize(device_) : 0;
}

bool SoundPlayer::isOpen() {
    std::lock_guard lock(mutex_);
    return device_ != 0;
}

}  // namespace ui
