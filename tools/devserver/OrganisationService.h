#pragma once

#include "tools/devserver/CommandTable.h"

namespace devserver {

// Family 0x02: the department tree, member search, the buddy tree and short member records; and
// 0x03000017, departments joined to the favourites.
class OrganisationService {
  public:
    static constexpr std::uint32_t kDptList = 0x02000001;
    static constexpr std::uint32_t kTinyUserInfoList = 0x02000017;
    static constexpr std::uint32_t kGroupJoin = 0x03000017;
    // The favourites' root group as the client names it; the top of the person's buddy tree.
    static constexpr int kFavouritesRoot = 3;
    // A department joined to the favourites becomes a buddy group of this id plus the department's,
    // which answers the department's id as its rgID.
    static constexpr int32_t kJoinedDepartmentBase = 1000000;

    // Group types of a department-list request.
    static constexpr int kOrganisation = 2;
    static constexpr int kAddressBook = 3;
    static constexpr int kSearch = 5;
    static constexpr int kBuddies = 7;

    static void registerIn(CommandTable& table);

  private:
    static CommandTable::Reply dptList(CommandTable::Request& request);
    static CommandTable::Reply tinyUserInfoList(CommandTable::Request& request);
    static CommandTable::Reply groupJoin(CommandTable::Request& request);
};

}  // namespace devserver
