#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "entity/models/ChatMessageModels.h"

namespace devserver {

struct ChatRoom;

// The line a room's history shows where a new day begins (chat type 4, the day as its text, from no
// member): the server writes one before the first message of each Seoul day in a room. Server times
// are Seoul's wall clock, so a time's first ten characters are its Seoul day.
class DateLine {
  public:
    static constexpr std::int32_t kChatType = 4;

    static bool is(const RP_ChatMessageItem_R& message) { return message.chatType() == kChatType; }
    // "2025년 3월 3일 월요일" of a "yyyy-MM-dd HH:mm:ss" time.
    static std::string text(const std::string& time);
    // Whether a message at the time is the room's first of its day.
    static bool opensDay(const ChatRoom& room, const std::string& time);

    struct Added {
        std::shared_ptr<RP_ChatMessageItem_R> line;
        // Members who had read everything before it: they have read the line too, as it is nothing to read.
        std::vector<std::string> caughtUp;
    };
    // Appends the date line of the time's day to the room with the next sequence.
    static Added append(ChatRoom& room, const std::string& time, const std::string& chatId);
};

}  // namespace devserver
