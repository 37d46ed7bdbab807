#pragma once

#include <cstdint>

#include "tools/devserver/CommandTable.h"

namespace devserver {

// The signed-in person's own password change (0x01000005 "setPassword"): the current password must
// match the record, then the record is replaced; the clear texts are wiped once checked.
class PasswordService {
  public:
    static constexpr std::uint32_t kSetPassword = 0x01000005;
    // Longest password taken (bytes); longer ones are refused before any work.
    static constexpr std::size_t kMaxPassword = 256;

    static void registerIn(CommandTable& table);
};

}  // namespace devserver
