#pragma once

#include <cstdint>

#include "tools/devserver/CommandTable.h"

namespace devserver {

// The person's own buddy groups: a new group at the top or under one of their own groups, members
// joined to a group, and members taken out of every group of theirs.
class BuddyService {
  public:
    static constexpr std::uint32_t kGroupAdd = 0x03000002;
    static constexpr std::uint32_t kUserJoin = 0x03000011;
    static constexpr std::uint32_t kUserDelete = 0x03000014;
    // The group type the buddy page sends with "userDelete".
    static constexpr int kUserDeleteType = 3;

    static void registerIn(CommandTable& table);
};

}  // namespace devserver
