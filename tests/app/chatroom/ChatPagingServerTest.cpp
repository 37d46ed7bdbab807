#include "chatroom/ChatVC.h"
#include "chatroom/ImotiTextView.h"
#include "core/API.h"
#include "entity/models/ChatRoomModels.h"
#include "tests/app/chatroom/RoomServerFixture.h"

namespace {

using roomservertest::RoomServerTest;

class ChatPagingServerTest : public RoomServerTest {
  protected:
    int firstSequence() const { return vc->chatList.empty() ? 0 : vc->chatList.front()->chatSequence(); }
    long visibleRow(bool lowest) const {
        long found = lowest ? 1L << 30 : -1;
        for (const auto& p : vc->tableView->indexPathsForVisibleRows())
            found = lowest ? std::min(found, p.row) : std::max(found, p.row);
        return found;
    }
    bool waitForPage(std::function<bool()> done) {
        const bool ok = pumpUntil([&] { return !vc->isLoading && done(); });
        waitForOverlayGone();
        return ok;
    }
    // The user's read mark in the room as the server keeps it.
    int serverReadMark(const std::string& room) {
        int read = -1;
        bool done = false;
        std::make_shared<API>()->roomInfo(room, 0, [&](const std::shared_ptr<Model>& answer) {
            if (auto info = std::dynamic_pointer_cast<RP_CreateChatRoom_R>(answer);
                info && info->chatterIdList())
                for (const auto& member : *info->chatterIdList())
                    if (member && member->chatterId() == "jiwoo.han")
                        read = member->readSequence();
            done = true;
        });
        pumpUntil([&] { return done; });
        return read;
    }
};

TEST_F(ChatPagingServerTest, FirstOlderAndNewerPagesWithTheReadMark) {
    openRoom(roomservertest::pagingRoom);
    // The first page starts 20 before the read mark; the read message ends the view.
    EXPECT_EQ(firstSequence(), roomservertest::pagingRoomRead + 1 - 20);
    EXPECT_EQ(vc->chatList.size(), 70u);
    EXPECT_EQ(visibleRow(false), 20);
    EXPECT_EQ(vc->roomInfo->totalChatCount(), roomservertest::pagingRoomSize + 1);
    // The user's read mark reaches the server, which pushes it back: nobody in the room (soyeon.kwon
    // has read 250) leaves 110 unread any more.
    ASSERT_TRUE(pumpUntil([&] { return serverReadMark(roomservertest::pagingRoom) == 150; }));
    ASSERT_TRUE(pumpUntil([&] { return vc->chatList[30]->unreadCount() == 0; }));

    // Older: the old first row stays on top.
    vc->tableView->setContentOffset({0, -10});
    ASSERT_TRUE(waitForPage([&] { return vc->chatList.size() == 120u; }));
    EXPECT_EQ(firstSequence(), 31);
    EXPECT_EQ(vc->chatList[50]->chatSequence(), 81);
    EXPECT_EQ(visibleRow(true), 50);

    // Newer: past the bottom, and the server keeps the new read mark.
    vc->tableView->setContentOffset(
        {0, vc->tableView->contentSize().height - vc->tableView->bounds().size.height + 10});
    ASSERT_TRUE(waitForPage([&] { return lastSequence() == 200; }));
    EXPECT_EQ(vc->chatList.size(), 170u);
    ASSERT_TRUE(pumpUntil([&] { return vc->roomInfo->readSequence() == 200; }));
    EXPECT_EQ(serverReadMark(roomservertest::pagingRoom), 200);
}

TEST_F(ChatPagingServerTest, AnOwnMessageWhileReadingOlderOnesOpensTheNewestPage) {
    openRoom(roomservertest::pushRoom);
    // The first page ends 49 after the read mark (the 100th message, sequence 101), far from the
    // room's last (the 300th, sequence 301).
    ASSERT_EQ(lastSequence(), roomservertest::pagingRoomRead + 1 + 49);
    ASSERT_TRUE(app->harness.tap(vc->tv));
    ASSERT_TRUE(app->harness.type("최신 메시지"));
    ASSERT_TRUE(app->harness.tap(vc->send));
    // The room's next message comes back as a push after a gap: the window moves to it. The seed's
    // day is past, so today's date line comes before it.
    ASSERT_TRUE(waitForPage([&] {
        return lastSequence() > roomservertest::pagingRoomSize + 1 &&
               vc->chatList.back()->chatContent() == "최신 메시지";
    }));
    EXPECT_EQ(firstSequence(), lastSequence() - 20);
    EXPECT_TRUE(consecutive());
    ASSERT_GE(vc->chatList.size(), 2u);
    EXPECT_EQ(vc->chatList[vc->chatList.size() - 2]->chatType(), 4);
    EXPECT_EQ(visibleRow(false), static_cast<long>(vc->chatList.size()) - 1);
    EXPECT_TRUE(vc->notiV->isHidden());
}

TEST_F(ChatPagingServerTest, EveryKindOfMessageOfAPageGetsItsRow) {
    openRoom(roomservertest::kindsRoom);
    std::vector<int> types;
    for (const auto& chat : vc->chatList)
        types.push_back(chat->chatType());
    // Only pushed messages of types 8 and 9 are dropped; a page lists what the history holds.
    EXPECT_EQ(types, (std::vector<int>{4, 2, 1, 1, 3, 6, 7, 8, 9, 1}));
    ASSERT_EQ(vc->chatList.size(), 10u);
    EXPECT_EQ(vc->chatList[4]->chatContent(), "분기 보고서.pdf");
    ASSERT_TRUE(vc->chatList[4]->chatContent_TypeFile());
    EXPECT_EQ(vc->chatList[4]->chatContent_TypeFile()->fileSize(), 20480);
    EXPECT_EQ(vc->chatList[6]->chatContent(), "감사 인사");

    const std::vector<std::string> cells = {
        "ChatDateCell",    "ChatNoticeCell",  "ChatMessageCell", "ChatMessageMyCell", "ChatMessageCell",
        "ChatImageMyCell", "ChatMessageCell", "ChatMessageCell", "ChatMessageCell",   "ChatMessageCell"};
    for (long row = 0; row < static_cast<long>(cells.size()); ++row) {
        vc->tableView->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::middle, false);
        vc->tableView->layoutIfNeeded();
        auto cell = vc->tableView->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell) << row;
        EXPECT_EQ(cell->reuseIdentifier(), cells[static_cast<std::size_t>(row)]) << row;
    }
}

}  // namespace
