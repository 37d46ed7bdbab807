/*
 * Checks the shared chat message cache: server answers are stored per room and sequence, and a
 * request for a range is answered from the cache only when every message in it is held. The
 * fixture clears the shared cache before and after each test, since one object serves the whole
 * process.
 */
#include "core/ChatData.h"

#include <gtest/gtest.h>

#include "entity/models/ChatMessageModels.h"

namespace {

// Builds a server answer for one room holding sequences first through last, each with content
// naming its sequence.
std::shared_ptr<RP_ChatMessageList_R> answer(const std::string& roomId, int first, int last) {
    entity::ModelList<RP_ChatMessageItem_R> messages;
    for (int s = first; s <= last; ++s) {
        auto m = std::make_shared<RP_ChatMessageItem_R>();
        m->setChatSequence(s);
        m->setChatContent("m" + std::to_string(s));
        messages.push_back(m);
    }
    auto list = std::make_shared<RP_ChatMessageList_R>();
    list->setRoomId(roomId);
    list->setChatList(std::move(messages));
    return list;
}

std::vector<int> sequences(const std::shared_ptr<RP_ChatMessageList_R>& list) {
    std::vector<int> out;
    for (const auto& m : *list->chatList())
        out.push_back(m->chatSequence());
    return out;
}

class ChatDataTest : public ::testing::Test {
  protected:
    void SetUp() override { ChatData::shared().clear(); }
    void TearDown() override { ChatData::shared().clear(); }
    ChatData& cache = ChatData::shared();
};

TEST_F(ChatDataTest, ACompleteRangeIsAnsweredInEitherDirectionWithTheCachedObjects) {
    auto first = answer("R", 101, 170);
    cache.add(first);
    // Direction 1 counts upward from the sequence, so 101 with a count of 70 covers 101 to 170.
    auto newer = cache.get("R", 1, 101, 70);
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->roomId(), "R");
    EXPECT_EQ(sequences(newer).front(), 101);
    EXPECT_EQ(sequences(newer).back(), 170);
    EXPECT_EQ(newer->chatList()->at(0), first->chatList()->at(0));  // no copies

    // Direction 0 counts downward from the sequence and returns the messages in descending order.
    auto older = cache.get("R", 0, 170, 70);
    ASSERT_TRUE(older);
    EXPECT_EQ(sequences(older).front(), 170);
    EXPECT_EQ(sequences(older).back(), 101);
}

TEST_F(ChatDataTest, AnyMissingMessageOrOtherRoomOrOddRangeIsNotAnswered) {
    cache.add(answer("R", 101, 170));
    struct Case {
        const char* room;
        int direction, sequence, count;
    };
    // One past either end, another room, a zero count and ranges that would run past the int
    // limits all give nothing.
    for (const auto& c : std::vector<Case>{{"R", 1, 101, 71},
                                           {"R", 0, 171, 2},
                                           {"S", 1, 101, 1},
                                           {"R", 1, 101, 0},
                                           {"R", 1, 2147483647, 2},
                                           {"R", 0, -2147483647 - 1, 2}})
        EXPECT_FALSE(cache.get(c.room, c.direction, c.sequence, c.count)) << c.sequence << "/" << c.count;
    // Another direction keeps ascending order.
    auto other = cache.get("R", 7, 103, 3);
    ASSERT_TRUE(other);
    EXPECT_EQ(sequences(other), (std::vector<int>{101, 102, 103}));
}

TEST_F(ChatDataTest, ALaterMessageReplacesAndAdjacentAnswersJoin) {
    cache.add(answer("R", 101, 150));
    auto again = answer("R", 150, 150);
    cache.add(again);
    // Adding 150 again replaces it in place, so the room still holds 50 entries.
    EXPECT_EQ(cache.chatData["R"].size(), 50u);
    EXPECT_EQ(cache.chatData["R"][150], again->chatList()->at(0));
    cache.add(answer("R", 151, 200));
    // The later answer from 151 to 200 joins the first, so 100 messages from 101 are answered.
    EXPECT_TRUE(cache.get("R", 1, 101, 100));

    // A null answer and an answer without a room are both ignored.
    cache.add(nullptr);
    auto roomless = answer("R", 1, 1);
    roomless->setRoomId(std::nullopt);
    cache.add(roomless);
    EXPECT_FALSE(cache.get("R", 1, 1, 1));

    cache.clear();
    EXPECT_FALSE(cache.get("R", 1, 101, 1));
}

}  // namespace
