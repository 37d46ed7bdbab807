#pragma once

#include <cstdint>

#include "tools/devserver/CommandTable.h"

namespace devserver {

// The settings screens' requests: the device's push token (set, or cleared before a sign-out) and
// the chat mode, both kept per person. With KAVRO_DEVSERVER_TEST_CONTROLS=1 in the environment a
// signed-in client may also ask that its own next request of one of these codes be answered with
// a given result code, so tests reach the refusal paths.
class SettingsService {
  public:
    static constexpr std::uint32_t kSetUserMobileInfo = 0x01000010;
    static constexpr std::uint32_t kSetChatMode = 0x0D000020;
    static constexpr std::uint32_t kAnswerNext = 0x0F00F001;

    static void registerIn(CommandTable& table);
};

}  // namespace devserver
