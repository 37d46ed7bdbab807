#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace ui {

// Registration with the push service. On the desktop there is no push service: the device token is
// 32 random bytes made once per installation and kept in the documents folder, so it stays the same
// across launches (and a new installation gets a new one).
class RemoteNotifications {
  public:
    static constexpr std::size_t tokenLength = 32;

    // Answers with the device token on the main queue; recorded.
    static void registerForRemoteNotifications(
        std::function<void(std::vector<std::uint8_t> token)> didRegister);
    // The installation's token, made and stored on first use.
    static std::vector<std::uint8_t> deviceToken();
    static std::filesystem::path tokenFile();
};

}  // namespace ui
