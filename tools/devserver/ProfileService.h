#pragma once

#include <cstdint>

#include "tools/devserver/CommandTable.h"

namespace devserver {

// The signed-in person's own contact details (0x01000004 "myinfo"): named by the own login id and
// confirmed with the own password; the business phone, mobile number and e-mail address sent are
// saved, and the answer carries the saved values. The password is wiped once checked, never logged.
class ProfileService {
  public:
    static constexpr std::uint32_t kMyInfo = 0x01000004;
    // Longest value taken (bytes).
    static constexpr std::size_t kMaxValue = 256;

    static void registerIn(CommandTable& table);
};

}  // namespace devserver
