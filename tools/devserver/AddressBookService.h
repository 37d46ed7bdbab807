#pragma once

#include <cstdint>

#include "tools/devserver/CommandTable.h"

namespace devserver {

class ServerWorld;

// Each person's private address book (group type 3): folders under the root 2 and the contacts
// filed in them, kept in the store. It answers the department-list, group and entry requests of type 3 and
// hands every other type to the service that had the code before it.
class AddressBookService {
  public:
    static constexpr std::uint32_t kDptList = 0x02000001;
    static constexpr std::uint32_t kGroupAdd = 0x03000002;
    static constexpr std::uint32_t kGroupModify = 0x03000003;
    static constexpr std::uint32_t kGroupDelete = 0x03000004;
    static constexpr std::uint32_t kUserAdd = 0x03000012;
    static constexpr std::uint32_t kUserModify = 0x03000013;
    static constexpr std::uint32_t kUserDelete = 0x03000014;
    static constexpr int kType = 3;
    static constexpr std::int32_t kRoot = 2;

    // After the organisation, favourites and buddy services: it stands in front of their codes.
    static void registerIn(CommandTable& table, ServerWorld& world);
};

}  // namespace devserver
