/*
 * Gives each installation a push device token. deviceToken returns the token stored in the
 * documents folder, or makes 32 random bytes, stores them and returns them. Registration logs the
 * request, then hands that token to the callback on the main run loop.
 */
#include "platform/services/RemoteNotifications.h"

#include <mutex>
#include <string>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ServiceLog.h"

namespace ui {

std::filesystem::path RemoteNotifications::tokenFile() {
    return FileManager::documentsDirectory() / ".push-device-token";
}

std::vector<std::uint8_t> RemoteNotifications::deviceToken() {
    // Under this lock, two first calls cannot make and store different tokens.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto file = tokenFile();
    // A stored file of any other length is ignored and overwritten with fresh bytes.
    if (auto stored = FileManager::read(file); stored && stored->size() == tokenLength) {
        return {stored->begin(), stored->end()};
    }
    std::string bytes;
    while (bytes.size() < tokenLength) {
        auto word = random32();
        // Each random word gives up to four bytes, low byte first, so 32 bytes take eight words.
        for (int i = 0; i < 4 && bytes.size() < tokenLength; ++i) {
            bytes.push_back(static_cast<char>((word >> (8 * i)) & 0xFF));
        }
    }
    // A token that cannot be stored is still answered; the next launch makes another.
    FileManager::writeAtomically(file, bytes);
    return {bytes.begin(), bytes.end()};
}

void RemoteNotifications::registerForRemoteNotifications(
    std::function<void(std::vector<std::uint8_t>)> didRegister) {
    ServiceLog::record("notifications", "registerForRemoteNotifications");
    auto token = deviceToken();
    if (didRegister) {
        RunLoop::main().async([didRegister = std::move(didRegister), token] { didRegister(token); });
    }
}

}  // namespace ui
