#pragma once

#include <cstdint>

#include "tools/devserver/CommandTable.h"

namespace devserver {

// The stored logs of rooms a member left: listing them by period and keyword, page by page, and
// deleting them by room.
class ChatLogService {
  public:
    static constexpr std::uint32_t kChatRoomHistory = 0x0900000B;
    static constexpr std::uint32_t kDeleteChatRoom = 0x0900000C;

    static void registerIn(CommandTable& table);

  private:
    using Request = CommandTable::Request;
    using Reply = CommandTable::Reply;

    static Reply chatRoomHistory(Request& request);
    static Reply deleteChatRoom(Request& request);
};

}  // namespace devserver
