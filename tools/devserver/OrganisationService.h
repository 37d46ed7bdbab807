#pragma once

#include "tools/devserver/CommandTable.h"

namespace devserver {

// Family 0x02: the department tree, member search, the buddy tree and short member records.
class OrganisationService {
  public:
    static constexpr std::uint32_t kDptList = 0x02000001;
    static constexpr std::uint32_t kTinyUserInfoList = 0x02000017;

    // Group types of a department-list request.
    static constexpr int kOrganisation = 2;
    static constexpr int kAddressBook = 3;
    static constexpr int kSearch = 5;
    static constexpr int kBuddies = 7;

    static void registerIn(CommandTable& table);

  private:
    static CommandTable::Reply dptList(CommandTable::Request& request);
    static CommandTable::Reply tinyUserInfoList(CommandTable::Request& request);
};

}  // namespace devserver
