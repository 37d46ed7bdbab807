#include "tests/app/chatroom_older/OlderRoomServerFixture.h"

namespace {

using namespace olderroomtest;

TEST_F(OlderRoomServerTest, OpensOnTheReadMessageAndPagesBothWays) {
    open(kMessages, kRead);
    ASSERT_EQ(channel->sent.front().first, "chatList");
    EXPECT_EQ(channel->sent.front().second["chatSequence"], kRead + 19);
    ASSERT_TRUE(pagedIn());
    // The read message, the line, then the unread ones.
    EXPECT_EQ(sequences()[0], kRead);
    EXPECT_EQ(sequences()[1], 0);
    EXPECT_EQ(sequences()[2], kRead + 1);
    // Every other member left out of the counts: minsu.kim read everything.
    EXPECT_EQ(vc->messageAt(2)->unreadCount(), 0);

    // Reaching the end pages in the newer messages until there are none.
    for (int i = 0; i < 3 && vc->moreDataPossible != false; ++i) {
        vc->overScroll(1);
        ASSERT_TRUE(pagedIn());
    }
    EXPECT_EQ(vc->moreDataPossible, false);
    EXPECT_EQ(sequences().back(), kMessages + 1);
    vc->overScroll(0);
    ASSERT_TRUE(pagedIn());
    EXPECT_EQ(sequences().front(), kRead - 20);
    EXPECT_EQ(vc->messageCount(), kMessages + 1 - (kRead - 20) + 1 + 1);
}

TEST_F(OlderRoomServerTest, SentTextIsPendingUntilItsCopyComesAndGapsAreFilled) {
    // Opened as if the last five messages had not been seen.
    open(kMessages - 5, kMessages - 5);
    send("  안녕하세요  ");
    ASSERT_TRUE(pumpUntil([&] { return last()->chatSequence() != ChatRoomViewController::pendingSequence; }));
    const int sent = last()->chatSequence();
    EXPECT_GT(sent, kMessages);
    EXPECT_EQ(last()->chatContent(), "  안녕하세요  ");
    EXPECT_EQ(vc->sending, false);
    // The missed messages were asked for by the gap fill.
    ASSERT_TRUE(pagedIn());
    auto lost = std::find_if(channel->sent.begin(), channel->sent.end(),
                             [](const auto& sent) { return sent.first == "lostList"; });
    ASSERT_NE(lost, channel->sent.end());
    EXPECT_EQ(lost->second["chatSequence"], kMessages - 4);
    // Up to the sent one: the room's last seeded message (kMessages + 1), then today's date line
    // when the message opened the day (the line is not pushed).
    EXPECT_EQ(lost->second["chatCount"], sent - (kMessages - 4));
    const auto listed = sequences();
    for (int s = kMessages - 4; s <= kMessages; ++s)
        EXPECT_EQ(std::count(listed.begin(), listed.end(), s), 1) << s;
    EXPECT_TRUE(std::is_sorted(listed.begin() + 21, listed.end()));
}

TEST_F(OlderRoomServerTest, ARefusedSendFailsAndItsRetryGoesThrough) {
    open(kMessages, kMessages);
    nextSend({{"refuse", "sve1"}});
    send("두 번째 시도");
    ASSERT_TRUE(pumpUntil([&] { return last()->isFailed(); }));
    EXPECT_EQ(vc->sending, false);
    ASSERT_TRUE(pumpUntil([&] { return !app->harness.alertTexts().empty(); }, 5));
    app->harness.tapAlertAction(localizedMessage("COMMON_OK"));
    const auto chatId = last()->chatId();
    vc->retryFailedChat(last());
    ASSERT_TRUE(pumpUntil([&] {
        return !last()->isFailed() && last()->chatSequence() < ChatRoomViewController::pendingSequence;
    }));
    EXPECT_EQ(last()->chatId(), chatId);
    EXPECT_EQ(last()->chatContent(), "두 번째 시도");
}

TEST_F(OlderRoomServerTest, EchoBeforeTheAnswerLeavesOneRowAndEndsTheSend) {
    // Rows but date lines: the room's first message of the day comes after one, which the gap fill
    // brings.
    const auto rows = [&] {
        long count = 0;
        for (long i = 0; i < vc->messageCount(); ++i)
            count += vc->messageAt(static_cast<std::size_t>(i))->chatType() != 4;
        return count;
    };
    open(kMessages, kMessages);
    nextSend({{"echoFirst", true}});
    const long before = rows();
    send("먼저 온 메아리");
    ASSERT_TRUE(pumpUntil([&] { return vc->sending == false; }));
    ASSERT_TRUE(pagedIn());
    EXPECT_EQ(rows(), before + 1);
    EXPECT_EQ(last()->chatContent(), "먼저 온 메아리");
    EXPECT_NE(last()->chatSequence(), ChatRoomViewController::pendingSequence);
    EXPECT_FALSE(last()->isFailed());
    // The next message goes at once.
    send("다음");
    ASSERT_TRUE(pumpUntil([&] { return rows() == before + 2 && vc->sending == false; }));
}

}  // namespace
