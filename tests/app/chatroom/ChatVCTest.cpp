/*
 * Checks how the chat screen pages, marks reads, handles pushes and behaves over its lifecycle,
 * using the ChatRoomTest fixture. The fixture records each request on a channel, answers requests
 * by name and pushes server notifications. On open the screen asks for room info. Once given a
 * read sequence and total count, it asks for users and a 70-message first page around the read
 * mark. Scrolling past either edge asks for 50 more rows, in direction 0 for older or 1 for newer,
 * and reads are reported through readChat. The tests check the request bodies along with the rows,
 * offsets and banners that result.
 */
#include "chatroom/ChatVC.h"

#include "core/AppDelegate.h"
#include "tests/app/chatroom/ChatRoomFixture.h"

namespace {

using chatroomtest::ChatRoomTest;
using chatroomtest::message;
using entity::Json;

// The first page starts 20 rows before the read mark: read 100 gives 80. For read 5, 5 - 20 falls
// below 1, so it starts at 1.
TEST_F(ChatRoomTest, FirstPageAroundTheReadMark) {
    struct Case {
        int read;
        int from;
    };
    for (const Case c : {Case{5, 1}, Case{100, 80}}) {
        // Each round clears the sent log, the read counter and the shared ChatData cache, so the
        // second open starts like the first.
        channel->sent.clear();
        readsAnswered = 0;
        ChatData::shared().clear();
        open();
        EXPECT_EQ(delegate->currentRoomId, "R1");
        ASSERT_EQ(channel->listeners.size() >= 3, true);
        answer("roomInfo", roomJson(c.read, 150));
        EXPECT_EQ(last("tinyUserInfoList")->body()["userIds"],
                  Json({"jiwoo.han", "minsu.kim", "soyeon.lee"}));
        const auto* request = last("chatList");
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->body()["chatSequence"], c.from);
        EXPECT_EQ(request->body()["chatCount"], 70);
        EXPECT_EQ(request->body()["direction"], 1);
        EXPECT_EQ(request->body()["historyId"], 0);
        answer("chatList", page(c.from, c.from + 69));
        EXPECT_EQ(vc->chatList.size(), 70u);
        // The read message ends the view, or is on it when the rows above it are too few.
        if (c.read - c.from >= 10)
            EXPECT_EQ(lastVisibleRow(), c.read - c.from) << c.read;
        else
            EXPECT_GE(lastVisibleRow(), c.read - c.from) << c.read;
        // Once the page is shown, readChat reports its last sequence, from + 69: 70 in the first
        // case and 149 in the second.
        EXPECT_EQ(last("readChat")->body()["chatSequence"], c.from + 69);
        EXPECT_EQ(vc->titleLabel->text(), "개발팀");
        EXPECT_EQ(vc->chatterCount->text(), "3");
        harness->pop(*nav);
        harness->settle();
        // Popping the screen clears the delegate's current room.
        EXPECT_FALSE(delegate->currentRoomId);
    }
}

TEST_F(ChatRoomTest, UnreadCountsAndReadMarkPushes) {
    openLoaded(10, 20, 1, 20);
    // soyeon.lee has read 3, jiwoo.han 10, minsu.kim 20.
    EXPECT_EQ(vc->chatList[2]->unreadCount(), 0);
    EXPECT_EQ(vc->chatList[3]->unreadCount(), 1);
    // A read push for this room clears that count; the same push for R2 is ignored.
    push("notiUnread", {{"roomId", "R1"}, {"chatterId", "soyeon.lee"}, {"readSequence", 20}});
    EXPECT_EQ(vc->chatList[3]->unreadCount(), 0);
    push("notiUnread", {{"roomId", "R2"}, {"chatterId", "soyeon.lee"}, {"readSequence", 1}});
    EXPECT_EQ(vc->chatList[3]->unreadCount(), 0);
    // The invite adds a fourth chatter who has read nothing, so the count goes to 4 and the unread
    // count is 1 again.
    push("notiInvite", {{"roomId", "R1"},
                        {"chatterList",
                         {{{"chatterId", "jiwoo.han"}},
                          {{"chatterId", "minsu.kim"}},
                          {{"chatterId", "soyeon.lee"}},
                          {{"chatterId", "new.one"}}}}});
    EXPECT_EQ(vc->chatterCount->text(), "4");
    EXPECT_EQ(vc->chatList[3]->unreadCount(), 1);
    push("notiInvite", {{"roomId", "R2"}, {"chatterList", {{{"chatterId", "x"}}}}});
    EXPECT_EQ(vc->chatterCount->text(), "4");
}

TEST_F(ChatRoomTest, OlderPageKeepsTheOldFirstRowOnTop) {
    openLoaded(100, 150, 80, 149);
    // An offset above the top requests the 50 messages before the first row, 79.
    vc->tableView->setContentOffset({0, -10});
    const auto* request = last("chatList");
    EXPECT_EQ(request->body()["direction"], 0);
    EXPECT_EQ(request->body()["chatSequence"], 79);
    EXPECT_EQ(request->body()["chatCount"], 50);
    // After 50 rows are prepended, the old first row, 80, sits at index 50 and is still the first
    // visible, so the view does not jump.
    answer("chatList", page(30, 79, true));
    ASSERT_EQ(vc->chatList.size(), 120u);
    EXPECT_EQ(vc->chatList.front()->chatSequence(), 30);
    EXPECT_EQ(vc->chatList[50]->chatSequence(), 80);
    EXPECT_EQ(firstVisibleRow(), 50);
}

TEST_F(ChatRoomTest, NothingOlderBeforeTheFirstVisibleMessage) {
    open();
    answer("roomInfo", roomJson(5, 10, 0));
    answer("chatList", page(1, 10));
    const auto before = count("chatList");
    // Rows already start at 1, the entered sequence, so loadPrevPage sends nothing and returns
    // false.
    EXPECT_FALSE(vc->loadPrevPage());
    EXPECT_EQ(vc->roomInfo->enteredSquence(), 1);
    EXPECT_EQ(count("chatList"), before);
}

TEST_F(ChatRoomTest, NewerPageAndTheReadMark) {
    openLoaded(5, 150, 1, 70);
    // Scrolling 10 past the bottom requests the 50 messages after 70.
    vc->tableView->setContentOffset(
        {0, vc->tableView->contentSize().height - vc->tableView->bounds().size.height + 10});
    const auto* request = last("chatList");
    EXPECT_EQ(request->body()["direction"], 1);
    EXPECT_EQ(request->body()["chatSequence"], 71);
    EXPECT_EQ(request->body()["chatCount"], 50);
    answer("chatList", page(71, 120));
    EXPECT_EQ(vc->chatList.back()->chatSequence(), 120);
    EXPECT_EQ(last("readChat")->body()["chatSequence"], 120);
    // The read sequence changes only when the readChat answer arrives, not when the request is
    // sent.
    answer("readChat", {{"roomId", "R1"}, {"chatSequence", 120}});
    EXPECT_EQ(vc->roomInfo->readSequence(), 120);
}

TEST_F(ChatRoomTest, PushDirectlyAfterTheLastMessageWhileReadingOlderOnes) {
    for (bool locked : {false, true}) {
        ChatData::shared().clear();
        // Rows 81..150 are loaded and all read. Message 151 follows 150 directly, so it is
        // appended even while older rows are on screen, and the offset stays put.
        openLoaded(81, 150, 81, 150);
        vc->tableView->setContentOffset({0, 0});
        if (locked)
            vc->onClickLock();
        const auto offset = vc->tableView->contentOffset();
        push("notiChat", message(151, "minsu.kim", 1, "새 메시지"));
        EXPECT_EQ(vc->chatList.back()->chatSequence(), 151);
        EXPECT_EQ(vc->roomInfo->totalChatCount(), 151);
        EXPECT_FALSE(vc->notiV->isHidden());
        EXPECT_EQ(vc->notiName->text(), "김민수");
        EXPECT_EQ(vc->notiDesc->text(), "새 메시지");
        EXPECT_EQ(vc->tableView->contentOffset(), offset);
        EXPECT_EQ(last("readChat")->body()["chatSequence"], 151);
        // The banner takes the user to the message.
        harness->tap(vc->notiV);
        EXPECT_TRUE(vc->notiV->isHidden());
        // Row 70 is message 151, the last of the 71 rows 81..151; the tap also releases the lock.
        EXPECT_EQ(lastVisibleRow(), 70);
        EXPECT_FALSE(vc->lockB->isSelected());
        harness->pop(*nav);
    }
}

TEST_F(ChatRoomTest, PushAfterAGap) {
    openLoaded(81, 150, 81, 150);
    vc->tableView->setContentOffset({0, 0});
    const auto before = count("chatList");
    // 152 leaves a gap after 150: it is not appended and nothing is requested, and only the banner
    // appears.
    push("notiChat", message(152));
    EXPECT_EQ(vc->chatList.back()->chatSequence(), 150);
    EXPECT_FALSE(vc->notiV->isHidden());
    EXPECT_EQ(count("chatList"), before);
    // The down button brings the newest messages; at the bottom a gap rebuilds the list around the
    // new message.
    harness->tap(vc->downB);
    // The down button loads the newest 21 messages: 152 - 20 = 132.
    EXPECT_EQ(last("chatList")->body()["chatSequence"], 132);
    answer("chatList", page(132, 152));
    answerReads();
    push("notiChat", message(154, "jiwoo.han"));
    EXPECT_EQ(vc->roomInfo->readSequence(), 154);
    // 154 again skips a message, so the list is rebuilt from 154 - 20 = 134, and 154 is marked
    // read.
    EXPECT_EQ(last("chatList")->body()["chatSequence"], 134);
}

TEST_F(ChatRoomTest, PushesThatChangeNothing) {
    openLoaded(10, 20, 1, 20);
    vc->tableView->setContentOffset({0, 0});
    for (const Json& body :
         {message(21, "minsu.kim", 8), message(21, "minsu.kim", 9), message(21, "minsu.kim", 1, "", "R2")})
        push("notiChat", body);
    EXPECT_EQ(vc->chatList.size(), 20u);
    EXPECT_EQ(vc->roomInfo->totalChatCount(), 20);
    // A sender outside the user cache shows no banner, but the message is added.
    push("notiChat", message(21, "stranger"));
    EXPECT_EQ(vc->chatList.size(), 21u);
    EXPECT_TRUE(vc->notiV->isHidden());
    // Equal chat ids are kept.
    auto same = message(22, "minsu.kim");
    same["chatId"] = "c21";
    push("notiChat", same);
    EXPECT_EQ(vc->chatList.size(), 22u);
}

TEST_F(ChatRoomTest, DownButton) {
    // Read 100 of 200 with 80..149 loaded, so rows remain below and the down button shows. The tap
    // marks 200 read and loads 180..200.
    openLoaded(100, 200, 80, 149);
    EXPECT_FALSE(vc->downB->isHidden());
    harness->tap(vc->downB);
    EXPECT_EQ(vc->roomInfo->readSequence(), 200);
    EXPECT_EQ(last("chatList")->body()["chatSequence"], 180);
    answer("chatList", page(180, 200));
    // Re-applying the offset and reloading makes the screen recheck its position; at the bottom
    // the button hides.
    vc->tableView->setContentOffset(vc->tableView->contentOffset());
    vc->reloadChatTable();
    harness->settle();
    EXPECT_TRUE(vc->downB->isHidden());
}

TEST_F(ChatRoomTest, AReturnReRegistersAndAsksRoomInfoButNotTheFirstPage) {
    openLoaded(10, 20, 1, 20);
    const auto listeners = channel->listeners.size();
    // Covering the screen clears the current room. Returning adds three listeners again and asks
    // for room info, but the first page is not asked for again.
    harness->push(*nav, std::make_shared<ui::ViewController>(), false);
    EXPECT_FALSE(delegate->currentRoomId);
    harness->pop(*nav);
    harness->settle();
    EXPECT_EQ(delegate->currentRoomId, "R1");
    EXPECT_EQ(channel->listeners.size(), listeners + 3);
    EXPECT_EQ(count("roomInfo"), 2u);
    answer("roomInfo", roomJson(20, 20));
    EXPECT_EQ(count("chatList"), 1u);
}

TEST_F(ChatRoomTest, FailedRoomInfoClosesTheScreen) {
    open();
    // An error answer to room info makes the screen pop itself.
    answer("roomInfo", Json::object(), "sve1");
    harness->finishTransitions();
    EXPECT_NE(nav->topViewController(), vc);
}

TEST_F(ChatRoomTest, ALeftRoomReadsItsOwnHistory) {
    // A left room opened with history id 3 hides its input, search and menu. Every page request
    // carries that id, and scrolling past the bottom asks for nothing newer.
    open(true, 3);
    EXPECT_TRUE(vc->bottomView->isHidden());
    EXPECT_TRUE(vc->searchBtn->isHidden());
    EXPECT_TRUE(vc->menuBtn->isHidden());
    answer("roomInfo", roomJson(100, 150));
    EXPECT_EQ(last("chatList")->body()["historyId"], 3);
    answer("chatList", page(80, 149));
    vc->tableView->setContentOffset({0, -10});
    EXPECT_EQ(last("chatList")->body()["historyId"], 3);
    EXPECT_EQ(last("chatList")->body()["direction"], 0);
    answer("chatList", page(30, 79, true));
    const auto before = count("chatList");
    vc->tableView->setContentOffset({0, vc->tableView->contentSize().height});
    EXPECT_EQ(count("chatList"), before);
}

TEST_F(ChatRoomTest, PagingGoesOnAfterAFailedPage) {
    openLoaded(100, 150, 80, 149);
    // true means a request went out. After the failed answer isLoading is cleared, so the next
    // call sends again.
    EXPECT_TRUE(vc->loadPrevPage());
    answer("chatList", Json::object(), "svok", 995);
    EXPECT_FALSE(vc->isLoading);
    EXPECT_TRUE(vc->loadPrevPage());
}

}  // namespace
