/*
 * Maps sound ids to WAV files in one process-wide table guarded by a mutex, and logs each request
 * to the service log. create accepts only a regular file and hands out the next id. play only logs
 * for the vibrate id; for other ids it logs and sends the file to the shared SoundPlayer. dispose
 * forgets an id.
 */
#include "platform/services/SystemSound.h"

#include <system_error>

#include "platform/services/ServiceLog.h"
#include "platform/services/SoundPlayer.h"

namespace ui {

std::mutex& SystemSound::mutex() {
    static auto* instance = new std::mutex;
    return *instance;
}

std::map<SystemSoundID, std::filesystem::path>& SystemSound::sounds() {
    static auto* instance = new std::map<SystemSoundID, std::filesystem::path>;
    return *instance;
}

std::optional<SystemSoundID> SystemSound::create(const std::filesystem::path& file) {
    std::error_code error;
    // The error_code form turns a missing or unreadable path into a failure instead of an
    // exception.
    if (!std::filesystem::is_regular_file(file, error)) {
        ServiceLog::record("sound", "create-failed", file.filename().string());
        return std::nullopt;
    }
    std::lock_guard lock(mutex());
    // Ids start above the vibration's so the two never meet.
    static SystemSoundID next = vibrate + 1;
    SystemSoundID id = next++;
    sounds()[id] = file;
    ServiceLog::record("sound", "create", file.filename().string());
    return id;
}

void SystemSound::play(SystemSoundID id) {
    if (id == vibrate) {
        ServiceLog::record("sound", "vibrate");
        return;
    }
    // file takes and releases the lock itself, so the sound plays without holding the table's
    // mutex. An unknown or disposed id is ignored without a log entry.
    auto path = file(id);
    if (path) {
        ServiceLog::record("sound", "play", path->filename().string());
        SoundPlayer::shared().play(*path);
    }
}

void SystemSound::dispose(SystemSoundID id) {
    std::lock_guard lock(mutex());
    sounds().erase(id);
}

std::optional<std::filesystem::path> SystemSound::file(SystemSoundID id) {
    std::lock_guard lock(mutex());
    auto it = sounds().find(id);
    if (it == sounds().end()) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace ui
