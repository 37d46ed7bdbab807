#pragma once

#include <cstdint>

#include "tools/devserver/CommandTable.h"

namespace devserver {

// Family 0x04: the signed-in person's call-forwarding number, kept per person in the store (none in
// a new one).
class IpPhoneService {
  public:
    static constexpr std::uint32_t kSetCallForwarding = 0x04000004;
    static constexpr std::uint32_t kGetCallForwarding = 0x04000005;
    static constexpr std::size_t kMaxNumber = 32;

    static void registerIn(CommandTable& table);
};

}  // namespace devserver
