// The date lines the server writes into a room's history where a Seoul day begins, in the seed's
// histories and before the first message of a new day.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServerFixture.h"
#include "tools/devserver/ChatService.h"
#include "tools/devserver/CompanyData.h"
#include "tools/devserver/DateLine.h"

namespace {

using devserver::ChatRoom;
using devserver::DateLine;
using entity::Json;

using devserver::ChatService;

std::shared_ptr<RP_ChatMessageItem_R> message(int32_t sequence, const std::string& time, int32_t type = 1) {
    auto m = std::make_shared<RP_ChatMessageItem_R>();
    m->setChatSequence(sequence);
    m->setChatTime(time);
    m->setChatType(type);
    return m;
}

TEST(DateLineText, IsTheDayWithItsKoreanWeekday) {
    const struct {
        const char* time;
        const char* text;
    } cases[] = {
        {"2025-03-03 09:12:05", "2025년 3월 3일 월요일"},
        {"2024-02-29 00:00:00", "2024년 2월 29일 목요일"},
        {"2025-12-31 23:59:59", "2025년 12월 31일 수요일"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateLine::text(c.time), c.text) << c.time;
}

TEST(DateLineDay, OnlyTheFirstMessageOfASeoulDayOpensIt) {
    const struct {
        const char* last;  // the room's last message, none when empty
        const char* time;
        bool opens;
    } cases[] = {
        {nullptr, "2025-03-05 10:00:00", true},
        {"2025-03-05 08:31:30", "2025-03-05 23:59:59", false},
        {"2025-03-05 23:59:59", "2025-03-06 00:00:00", true},
        {"2025-03-05 12:00:00", "2025-04-05 12:00:00", true},
    };
    for (const auto& c : cases) {
        ChatRoom room;
        if (c.last)
            room.messages.push_back(message(1, c.last));
        EXPECT_EQ(DateLine::opensDay(room, c.time), c.opens) << (c.last ? c.last : "empty") << " " << c.time;
    }
}

TEST(DateLineAppend, MembersWhoHadReadEverythingHaveReadItTooAndNoCountTakesIt) {
    ChatRoom room;
    room.roomId = "R1";
    room.messages.push_back(message(1, "2025-03-05 10:00:00"));
    room.messages.push_back(message(2, "2025-03-05 11:00:00"));
    room.lastSequence = 2;
    room.members = {{.userId = "read.all", .readSequence = 2},
                    {.userId = "behind", .readSequence = 1},
                    {.userId = "left", .readSequence = 2, .exited = true}};

    const auto added = DateLine::append(room, "2025-03-06 09:00:00", "D1");
    ASSERT_TRUE(added.line);
    EXPECT_EQ(added.line->chatSequence(), 3);
    EXPECT_EQ(added.line->chatType(), DateLine::kChatType);
    EXPECT_EQ(added.line->chatContent(), "2025년 3월 6일 목요일");
    EXPECT_FALSE(added.line->chatterId());
    EXPECT_EQ(room.lastSequence, 3);
    EXPECT_EQ(added.caughtUp, std::vector<std::string>{"read.all"});
    EXPECT_EQ(room.member("read.all")->readSequence, 3);
    EXPECT_EQ(room.member("behind")->readSequence, 1);
    EXPECT_EQ(room.member("left")->readSequence, 2);

    // No count takes a date line: the one behind has the messages 2 and 4 unread.
    room.messages.push_back(message(4, "2025-03-06 09:00:00"));
    room.lastSequence = 4;
    EXPECT_EQ(room.unreadCount(*room.member("read.all")), 1);
    EXPECT_EQ(room.unreadCount(*room.member("behind")), 2);
}

TEST(DateLineSeed, ASeededHistoryGetsTheLinesItLacksAndItsReadMarksCountMessages) {
    const Json seed = Json::parse(R"({
        "company": {"name": "c"},
        "departments": [{"id": 1, "name": "d"}],
        "members": [{"userId": "a", "name": "A", "deptId": 1}, {"userId": "b", "name": "B", "deptId": 1}],
        "chatRooms": [{"roomId": "R", "members": [{"userId": "a", "read": 2}, {"userId": "b", "read": 1}],
                       "messages": [
                           {"chatterId": "a", "time": "2025-03-05 09:00:00", "type": 4, "content": "3월 5일"},
                           {"chatterId": "a", "time": "2025-03-05 09:01:00", "content": "하나"},
                           {"chatterId": "b", "time": "2025-03-06 10:00:00", "content": "둘"}]}]})");
    devserver::Seed parsed = devserver::Seed::parse(seed);
    const ChatRoom& room = *parsed.company.room("R");
    std::vector<std::pair<int, std::string>> history;
    for (const auto& m : room.messages)
        history.emplace_back(m->chatType(), m->chatContent().value_or(""));
    // The seed's own line stands for its day; the next day gets one.
    const std::vector<std::pair<int, std::string>> expected = {
        {4, "3월 5일"}, {1, "하나"}, {4, "2025년 3월 6일 목요일"}, {1, "둘"}};
    EXPECT_EQ(history, expected);
    EXPECT_EQ(room.lastSequence, 4);
    EXPECT_EQ(room.messages[2]->chatSequence(), 3);
    // Two entries read, the first day whole: the next day's line is read too. One entry read: not.
    EXPECT_EQ(room.member("a")->readSequence, 3);
    EXPECT_EQ(room.member("b")->readSequence, 1);
}

class DateLineServerTest : public ServerFixture {
  protected:
    static Json newestFirst(TestClient& client, const std::string& roomId, int count) {
        return TestClient::json(
            client.call(ChatService::kChatList,
                        Json{{"roomId", roomId}, {"direction", 0}, {"chatCount", count}}))["chatList"];
    }
    static Json roomIn(TestClient& client, const std::string& roomId) {
        const Json list =
            TestClient::json(client.call(ChatService::kChatRoomList, Json{{"requestCount", 50}}));
        for (const auto& room : list["roomList"])
            if (room["roomId"] == roomId)
                return room;
        return Json();
    }
    static Json send(TestClient& client, const std::string& roomId, const std::string& text) {
        const WireFrame answer = client.call(
            ChatService::kSendChat, Json{{"roomId", roomId}, {"chatType", 1}, {"chatContent", text}});
        EXPECT_EQ(answer.resultCode, "svok") << answer.body;
        return TestClient::json(answer);
    }
};

TEST_F(DateLineServerTest, TheSeedsHistoriesHaveADateLineAtEachDayAndKeepTheirUnreadCounts) {
    auto soyeon = signedIn("soyeon.kwon");
    // Oldest first: two messages of 1 March, one of 2 March.
    Json history = newestFirst(*soyeon, "R000003", 50);
    std::vector<std::pair<int, std::string>> shown;
    for (auto it = history.rbegin(); it != history.rend(); ++it)
        shown.emplace_back((*it)["chatType"].get<int>(),
                           (*it)["chatType"] == 4 ? (*it)["chatContent"].get<std::string>() : std::string());
    const std::vector<std::pair<int, std::string>> expected = {
        {4, "2025년 3월 1일 토요일"}, {1, ""}, {1, ""}, {4, "2025년 3월 2일 일요일"}, {1, ""}};
    EXPECT_EQ(shown, expected);
    for (const auto& m : history) {
        if (m["chatType"] == 4) {
            EXPECT_FALSE(m.contains("chatterId")) << m.dump();
        }
    }

    // The seed's read marks still count the messages read: new are only the messages after them.
    const struct {
        const char* member;
        const char* room;
        int unread;
    } marks[] = {
        {"sangmin.hong", "R000003", 1},  // read two of three, the third after a date line
        {"jiwoo.han", "R000001", 2},     // read three of five
        {"jaehyun.shin", "R000002", 7},  // read none of seven
        {"jiwoo.han", "R000004", 1},     // read one of two
    };
    for (const auto& m : marks) {
        auto member = signedIn(m.member);
        const Json room = roomIn(*member, m.room);
        EXPECT_EQ(room["newChatCount"], m.unread) << m.member << " in " << m.room;
        EXPECT_NE(room["lastChatType"], 4) << m.room;
    }
}

TEST_F(DateLineServerTest, TheFirstMessageOfANewDayComesAfterADateLineThatNoOneCountsAsNew) {
    auto jiwoo = signedIn("jiwoo.han");
    auto soyeon = signedIn("soyeon.kwon");
    // The room's last message is of 5 March 2025: today is another day.
    const Json first = send(*jiwoo, "R000004", "오늘 점심은요?");
    const int sequence = first["chatSequence"];
    const Json stored = newestFirst(*soyeon, "R000004", 2);
    ASSERT_EQ(stored.size(), 2u);
    const Json& line = stored[1];
    EXPECT_EQ(line["chatType"], 4);
    EXPECT_EQ(line["chatSequence"], sequence - 1);
    EXPECT_EQ(line["chatContent"], DateLine::text(first["chatTime"].get<std::string>()));
    EXPECT_EQ(line["chatTime"], first["chatTime"]);

    // The line is not pushed (a client takes every chat pushed for a message): the colleague, who had
    // read everything, hears first that its read mark moved past the line, then the message, then
    // the sender's read mark.
    const auto moved = soyeon->push({ChatService::kNotiChat, ChatService::kNotiUnreadCount});
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->commandCode, ChatService::kNotiUnreadCount);
    EXPECT_EQ(TestClient::json(*moved)["chatterId"], "soyeon.kwon");
    EXPECT_EQ(TestClient::json(*moved)["readSequence"], sequence - 1);
    const auto pushedMessage = soyeon->push({ChatService::kNotiChat, ChatService::kNotiUnreadCount});
    ASSERT_TRUE(pushedMessage);
    EXPECT_EQ(pushedMessage->commandCode, ChatService::kNotiChat);
    EXPECT_EQ(TestClient::json(*pushedMessage)["chatSequence"], sequence);
    const auto senderRead = soyeon->push({ChatService::kNotiChat, ChatService::kNotiUnreadCount});
    ASSERT_TRUE(senderRead);
    EXPECT_EQ(senderRead->commandCode, ChatService::kNotiUnreadCount);
    EXPECT_EQ(TestClient::json(*senderRead)["chatterId"], "jiwoo.han");
    EXPECT_EQ(TestClient::json(*senderRead)["readSequence"], sequence);
    const Json listed = roomIn(*soyeon, "R000004");
    EXPECT_EQ(listed["newChatCount"], 1);
    EXPECT_EQ(listed["lastChatContent"], "오늘 점심은요?");
    // One who had not read everything counts the new message, not the line before it.
    auto seojun = signedIn("seojun.oh");
    send(*seojun, "R000002", "오늘 회의는 취소입니다");
    auto jaehyun = signedIn("jaehyun.shin");
    EXPECT_EQ(roomIn(*jaehyun, "R000002")["newChatCount"], 8);  // the seeded seven and this one

    // The next message of the same day has none; one only if the day turned in between.
    const Json second = send(*jiwoo, "R000004", "12시 어때요?");
    const bool sameDay = second["chatTime"].get<std::string>().substr(0, 10) ==
                         first["chatTime"].get<std::string>().substr(0, 10);
    EXPECT_EQ(second["chatSequence"], sequence + (sameDay ? 1 : 2));
    EXPECT_EQ(newestFirst(*soyeon, "R000004", 2)[1]["chatType"], sameDay ? 1 : 4);
}

TEST_F(DateLineServerTest, ANewRoomsFirstMessageOpensItsFirstDay) {
    auto jiwoo = signedIn("jiwoo.han");
    const std::string room = TestClient::json(jiwoo->call(
        ChatService::kCreateRoom, Json{{"chatterList", {"jiwoo.han", "yuna.jung", "haeun.seo"}}}))["roomId"];
    const Json sent = send(*jiwoo, room, "시작합니다");
    EXPECT_EQ(sent["chatSequence"], 2);
    const Json history = newestFirst(*jiwoo, room, 50);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[1]["chatType"], 4);
    auto yuna = signedIn("yuna.jung");
    EXPECT_EQ(roomIn(*yuna, room)["newChatCount"], 1);
}

}  // namespace
