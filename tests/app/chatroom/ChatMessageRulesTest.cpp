/*
 * Checks ChatMessageRules as pure functions on hand-built models: the cell kind a message gets
 * from its type and sender, the order and names of all cells, unread counts per message, how a new
 * chat or an unread push moves read marks and the room's total, and search and message times.
 * Helpers put everything in room R1, so room-id checks pass unless a test changes it.
 */
#include "chatroom/ChatMessageRules.h"

#include <gtest/gtest.h>

#include "entity/models/ChatMessageModels.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/InvitationModels.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "profile/DateFromString.h"

namespace {

// Defaults make a type 1 message from someone other than the "me" id used below; a std::nullopt
// sender gives a message with no chatter.
std::shared_ptr<RP_ChatMessageItem_R> chat(std::int32_t seq, std::int32_t type = 1,
                                           std::optional<std::string> sender = "other") {
    auto c = std::make_shared<RP_ChatMessageItem_R>();
    c->setRoomId(std::string("R1"));
    c->setChatSequence(seq);
    c->setChatType(type);
    c->setChatterId(sender);
    return c;
}

std::shared_ptr<RP_CreateChatRoom_ChatterId_R> member(const std::string& id, std::int32_t read,
                                                      std::int32_t exited = 0) {
    auto m = std::make_shared<RP_CreateChatRoom_ChatterId_R>();
    m->setChatterId(id);
    m->setReadSequence(read);
    m->setIsExited(exited);
    return m;
}

std::shared_ptr<RP_CreateChatRoom_R> room(entity::ModelList<RP_CreateChatRoom_ChatterId_R> members) {
    auto r = std::make_shared<RP_CreateChatRoom_R>();
    r->setRoomId(std::string("R1"));
    r->setChatterIdList(std::move(members));
    return r;
}

TEST(ChatMessageRulesTest, RowKindByTypeAndSender) {
    struct Case {
        std::int32_t type;
        std::optional<std::string> sender;
        ChatCells cell;
    };
    // A message counts as own only when its sender equals this id, so a missing sender or a
    // signed-out user gives the other-side cell.
    const std::optional<std::string> me = "me";
    const Case cases[] = {
        {4, "me", ChatCells::date},
        {2, "me", ChatCells::notice},
        {2, "x", ChatCells::notice},
        {1, "x", ChatCells::message},
        {1, "me", ChatCells::messageMy},
        {3, "x", ChatCells::message},
        {3, "me", ChatCells::messageMy},
        {7, "x", ChatCells::message},
        {5, "x", ChatCells::image},
        {5, "me", ChatCells::imageMy},
        {6, "x", ChatCells::image},
        {6, "me", ChatCells::imageMy},
        {1, std::nullopt, ChatCells::message},
        {6, std::nullopt, ChatCells::image},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChatMessageRules::cellFor(*chat(1, c.type, c.sender), me), c.cell)
            << c.type << " " << c.sender.value_or("(none)");
    // Signed out: nothing is own.
    EXPECT_EQ(ChatMessageRules::cellFor(*chat(1, 1, "me"), std::nullopt), ChatCells::message);
    // Raw values and cell names in order.
    const char* names[] = {"ChatDateCell",  "ChatNoticeCell",  "ChatMessageCell", "ChatMessageMyCell",
                           "ChatImageCell", "ChatImageMyCell", "ChatFileCell",    "ChatFileMyCell"};
    // Index i must equal the raw enum value and name names[i], so the cells must be listed in
    // raw-value order.
    ASSERT_EQ(ChatMessageRules::allCells().size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(static_cast<int>(ChatMessageRules::allCells()[i]), i);
        EXPECT_EQ(ChatMessageRules::cellName(ChatMessageRules::allCells()[i]), names[i]);
    }
}

// A message's count is the number of members whose read mark is below its sequence: for 13, a
// (10), b (12) and c (12) all are, giving 3; for 11 only a is, giving 1.
TEST(ChatMessageRulesTest, UnreadCountsOfThreeMembersAndOneWhoLeft) {
    entity::ModelList<RP_ChatMessageItem_R> list{chat(10), chat(11), chat(12), chat(13)};
    auto info = room({member("a", 10), member("b", 12), member("c", 12)});
    ChatMessageRules::updateUnreadCounts(info.get(), list);
    EXPECT_EQ(list[0]->unreadCount(), 0);
    EXPECT_EQ(list[1]->unreadCount(), 1);
    EXPECT_EQ(list[2]->unreadCount(), 1);
    EXPECT_EQ(list[3]->unreadCount(), 3);

    // A member who left at 10 is not waited for on later messages.
    info = room({member("a", 10, 1), member("b", 12), member("c", 12)});
    // With a marked as exited, 11 falls to 0 and 13 to 2.
    ChatMessageRules::updateUnreadCounts(info.get(), list);
    EXPECT_EQ(list[1]->unreadCount(), 0);
    EXPECT_EQ(list[3]->unreadCount(), 2);

    // No room information or no members: nothing changes.
    ChatMessageRules::updateUnreadCounts(nullptr, list);
    // A null room and a room with no member list both leave the counts as they were: 13 keeps 2.
    auto bare = std::make_shared<RP_CreateChatRoom_R>();
    ChatMessageRules::updateUnreadCounts(bare.get(), list);
    EXPECT_EQ(list[3]->unreadCount(), 2);
}

TEST(ChatMessageRulesTest, ReadMarksFromNewChatsAndUnreadPushes) {
    // x appears twice. Pushed message 7 from x lifts the own entry and every x entry to 7 and
    // leaves y at 1. raiseTotal lifts the total from 5 to 7.
    auto info = room({member("me", 3), member("x", 2), member("y", 1), member("x", 1)});
    info->setTotalChatCount(5);
    auto pushed = chat(7, 1, "x");
    ChatMessageRules::applyNewChatReadMarks(*info, *pushed, std::string("me"));
    ChatMessageRules::raiseTotal(*info, *pushed);
    const auto& members = *info->chatterIdList();
    EXPECT_EQ(members[0]->readSequence(), 7);
    EXPECT_EQ(members[1]->readSequence(), 7);
    EXPECT_EQ(members[2]->readSequence(), 1);
    EXPECT_EQ(members[3]->readSequence(), 7);  // every entry of the sender
    EXPECT_EQ(info->totalChatCount(), 7);

    // An unread push sets the mark as given, even lower (x from 7 to 4), on the first matching
    // entry only; a push for another room returns false and changes nothing.
    RP_NotiUnreadChatterCount_R push;
    push.setRoomId(std::string("R1"));
    push.setChatterId(std::string("y"));
    push.setReadSequence(6);
    EXPECT_TRUE(ChatMessageRules::applyUnreadPush(*info, "R1", push));
    EXPECT_EQ(members[2]->readSequence(), 6);
    push.setChatterId(std::string("x"));
    push.setReadSequence(4);
    EXPECT_TRUE(ChatMessageRules::applyUnreadPush(*info, "R1", push));
    EXPECT_EQ(members[1]->readSequence(), 4);  // only the first entry
    EXPECT_EQ(members[3]->readSequence(), 7);
    push.setRoomId(std::string("R2"));
    push.setReadSequence(1);
    EXPECT_FALSE(ChatMessageRules::applyUnreadPush(*info, "R1", push));
    EXPECT_EQ(members[1]->readSequence(), 4);
}

TEST(ChatMessageRulesTest, SearchMatchAndMessageTime) {
    // Seoul is UTC+9, so 2024-03-05 10:20:30 there is 01:20:30 UTC: 1709596800 + 4830 =
    // 1709601630.
    ui::TimeZone::setCurrent("Asia/Seoul");
    ui::Locale::setCurrent("en_US");
    auto c = chat(1, 1);
    c->setChatContent(std::string("Résumé attached"));
    c->setChatTime(std::string("2024-03-05 10:20:30"));
    // Matching ignores case and accents (resume finds Résumé), an empty query matches nothing, and
    // a given day must be the message's day.
    EXPECT_TRUE(ChatMessageRules::matchesSearch(*c, "resume", std::nullopt));
    EXPECT_FALSE(ChatMessageRules::matchesSearch(*c, "", std::nullopt));
    EXPECT_TRUE(ChatMessageRules::matchesSearch(*c, "ATTACH", dateFromString("yyyy-MM-dd", "2024-03-05")));
    EXPECT_FALSE(ChatMessageRules::matchesSearch(*c, "attach", dateFromString("yyyy-MM-dd", "2024-03-06")));
    // Type 3 is searched like type 1; type 6 and a message with no content are not.
    c->setChatType(3);
    EXPECT_TRUE(ChatMessageRules::matchesSearch(*c, "attach", std::nullopt));
    c->setChatType(6);
    EXPECT_FALSE(ChatMessageRules::matchesSearch(*c, "attach", std::nullopt));
    c->setChatType(1);
    c->setChatContent(std::nullopt);
    EXPECT_FALSE(ChatMessageRules::matchesSearch(*c, "attach", std::nullopt));

    // A message with no time gives the epoch.
    EXPECT_EQ(ui::timeIntervalSince1970(ChatMessageRules::chatDate(*chat(1))), 0.0);
    c->setChatTime(std::string("2024-03-05 10:20:30"));
    EXPECT_EQ(ui::timeIntervalSince1970(ChatMessageRules::chatDate(*c)), 1709601630.0);
    // The zone and locale are global, so clearing them keeps later tests off this test's settings.
    ui::TimeZone::setCurrent(std::nullopt);
    ui::Locale::setCurrent(std::nullopt);
}

}  // namespace
