/*
 * Builds the day-separator lines of a room's history. It gives the text for a day, tests whether a
 * message time starts a new day in a room, and appends such a line. Appending also advances the
 * room's sequence and the read marks of the members who were caught up. Times are read by
 * character position, so only the "yyyy-MM-dd" prefix of a time matters.
 */
#include "tools/devserver/DateLine.h"

#include <charconv>
#include <chrono>

#include "tools/devserver/CompanyData.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

// Reads a fixed-width decimal field. A time too short for the field, or a field that does not
// start with a digit, gives 0, because from_chars leaves the value untouched when it fails. For
// "2025-03-03 ...", the fields at 0/4, 5/2 and 8/2 give 2025, 3 and 3.
int numberAt(const std::string& text, std::size_t from, std::size_t length) {
    int value = 0;
    if (text.size() >= from + length)
        std::from_chars(text.data() + from, text.data() + from + length, value);
    return value;
}

std::string dayOfTime(const std::string& time) {
    return time.substr(0, 10);
}

}  // namespace

std::string DateLine::text(const std::string& time) {
    static const char* const weekdays[] = {"일요일", "월요일", "화요일", "수요일",
                                           "목요일", "금요일", "토요일"};
    const int year = numberAt(time, 0, 4);
    const int month = numberAt(time, 5, 2);
    const int day = numberAt(time, 8, 2);
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    std::string line =
        std::to_string(year) + "년 " + std::to_string(month) + "월 " + std::to_string(day) + "일";
    // A malformed time fails ok(), for example one with a month or day of 0, or a day past the
    // month's end. The line then keeps only the numbers and has no weekday. c_encoding counts from
    // Sunday as 0, which matches the order of the table.
    if (date.ok())
        line += std::string(" ") + weekdays[std::chrono::weekday{std::chrono::sys_days{date}}.c_encoding()];
    return line;
}

// An empty room always opens a day. So does a last message without a time, which is read as an
// empty day.
bool DateLine::opensDay(const ChatRoom& room, const std::string& time) {
    return room.messages.empty() ||
           dayOfTime(room.messages.back()->chatTime().value_or("")) != dayOfTime(time);
}

DateLine::Added DateLine::append(ChatRoom& room, const std::string& time, const std::string& chatId) {
    Added added;
    added.line = std::make_shared<RP_ChatMessageItem_R>();
    auto& line = *added.line;
    line.setRoomId(room.roomId);
    line.setChatId(chatId);
    line.setChatSequence(room.lastSequence + 1);
    line.setChatTime(time);
    line.setChatType(kChatType);
    line.setChatContent(text(time));
    // Only members who had read up to the previous last sequence are moved on. With lastSequence
    // 41, a member at 41 goes to 42 and one at 39 stays where it is. Exited members are left
    // alone.
    for (auto& member : room.members)
        if (!member.exited && member.readSequence >= room.lastSequence) {
            member.readSequence = line.chatSequence();
            added.caughtUp.push_back(member.userId);
        }
    room.lastSequence = line.chatSequence();
    // The room's history size grows by the size of the JSON body the line is sent as.
    room.historyBytes += bodyOf(line).size();
    room.messages.push_back(added.line);
    return added;
}

}  // namespace devserver
