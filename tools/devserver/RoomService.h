#pragma once

#include <cstdint>

#include "tools/devserver/CommandTable.h"

namespace devserver {

// Family 0x09 beyond the list, the messages and the stored logs: renaming, favourites, the
// room's notification switch, inviting members and the answers to an invitation that asked first.
class RoomService {
  public:
    static constexpr std::uint32_t kChangeRoomName = 0x09000005;
    static constexpr std::uint32_t kChatterInvite = 0x09000009;
    static constexpr std::uint32_t kSetFavorite = 0x0900000A;
    static constexpr std::uint32_t kSetNoti = 0x09000010;
    static constexpr std::uint32_t kAcceptInvitation = 0x09000033;
    static constexpr std::uint32_t kRejectInvitation = 0x09000034;
    // Pushes.
    static constexpr std::uint32_t kNotiChatterInvite = 0x09000020;
    static constexpr std::uint32_t kCreatedChatRoom = 0x09000021;
    static constexpr std::uint32_t kNotiRejectedInvitation = 0x09000034;

    static void registerIn(CommandTable& table);

  private:
    using Request = CommandTable::Request;
    using Reply = CommandTable::Reply;

    static Reply changeRoomName(Request& request);
    static Reply chatterInvite(Request& request);
    static Reply setFavorite(Request& request);
    static Reply setNoti(Request& request);
    static Reply acceptInvitation(Request& request);
    static Reply rejectInvitation(Request& request);
};

}  // namespace devserver
