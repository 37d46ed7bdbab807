// The chat-log viewer against the development server: the 200-message log with pictures.

#include <gtest/gtest.h>

#include "OlderListFixture.h"
#include "chatlist/older/ChatLogViewController.h"
#include "chatroom/AlbumViewController.h"
#include "chatroom/older/ChatView.h"
#include "core/StartViewController.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/OrganisationModels.h"
#include "messagebox/ReceiversViewController.h"

namespace olderlisttest {
namespace {

class ChatLogViewerTest : public OlderListTest {
  protected:
    // The hub at the root of the start navigation, as the application has it, and the viewer over it.
    void openLog(const std::string& room, int lastSequence) {
        hub = std::make_shared<CommunicationViewController>();
        start = std::make_shared<StartViewController>();
        start->setViewControllers({hub});
        start->setNavigationBarHidden(true);
        delegate->rootVC = start;
        app->harness.show(start);
        app->harness.settle();
        ASSERT_TRUE(waitForAnswer());
        viewer = std::make_shared<ChatLogViewController>();
        viewer->roomId = room;
        viewer->roomName = "사진기록방";
        viewer->historyId = historyOf(room);
        viewer->lastChatSequence = lastSequence;
        hub->present(viewer, true);
        app->harness.finishTransitions();
        ASSERT_TRUE(pumpUntil([&] { return viewer->chatterInfoList.has_value(); })) << sentKeys();
        app->harness.settle();
    }
    // The history id the server gave the seeded log (the first log of the room).
    int historyOf(const std::string& room) {
        int found = 0;
        const auto seed = olderSeed();
        for (const auto& log : seed["chatLogs"]) {
            ++found;
            if (log["roomId"] == room)
                return found;
        }
        return 0;
    }
    std::vector<int> sequences() const {
        std::vector<int> out;
        for (long i = 0; i < viewer->messageCount(); ++i)
            out.push_back(viewer->messageAt(static_cast<std::size_t>(i))->chatSequence());
        return out;
    }
    void pullAtTop() {
        viewer->overScrollTableView->lockListView();  // as the table does before it reports
        viewer->overScroll(0);
        ASSERT_TRUE(pumpUntil([&] { return !viewer->overScrollTableView->isLockListView; }));
        app->harness.advance(0.5);
    }

    std::shared_ptr<StartViewController> start;
    std::shared_ptr<ChatLogViewController> viewer;
};

TEST_F(ChatLogViewerTest, ShowsTheNewestPageAndTheMembers) {
    openLog("L01", 200);
    const auto first = bodies("chatList").back();
    EXPECT_EQ(first, (entity::Json{{"roomId", "L01"},
                                   {"historyId", historyOf("L01")},
                                   {"direction", 0},
                                   {"chatCount", 20},
                                   {"chatSequence", 200}}));
    EXPECT_EQ(bodies("roomInfo").back(), (entity::Json{{"roomId", "L01"}}));
    EXPECT_EQ(bodies("tinyUserInfoList").back()["userIds"],
              (entity::Json{"jiwoo.han", "minsu.kim", "soyeon.kwon"}));
    EXPECT_EQ(sequences().size(), 20u);
    EXPECT_EQ(sequences().front(), 181);
    EXPECT_EQ(sequences().back(), 200);
    EXPECT_EQ(viewer->titleBar->titleTextView->text(), "사진기록방");
    std::string names;
    for (const auto& member : *viewer->chatterInfoList)
        names += (names.empty() ? "" : ",") + member->userName().value_or("");
    EXPECT_EQ(viewer->tabBar->chattersTextView->text(), names);
    EXPECT_EQ(std::count(names.begin(), names.end(), ','), 2);
    // The last message is on screen.
    const auto table = viewer->overScrollTableView;
    const auto last = table->rectForRowAtIndexPath(ui::IndexPath::forRow(19, 0));
    EXPECT_LE(last.origin.y + last.size.height, table->contentOffset().y + table->bounds().size.height + 1);
}

TEST_F(ChatLogViewerTest, EveryRowsTimeSitsAtItsOwnRowsFootAfterScrollingPastPictures) {
    openLog("L01", 200);
    const auto table = viewer->overScrollTableView;
    // Up and down again, so picture rows' cells come back for text rows and the other way round.
    for (long row : {0L, 19L, 0L, 19L}) {
        table->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::none,
                                      false);
        table->layoutIfNeeded();
        for (const auto& path : table->indexPathsForVisibleRows()) {
            auto cell = std::dynamic_pointer_cast<ChatView>(table->cellForRowAtIndexPath(path));
            ASSERT_TRUE(cell);
            if (cell->chatDateTextView->isHidden())
                continue;
            EXPECT_DOUBLE_EQ(cell->chatDateTextView->frame().origin.y, cell->bounds().size.height - 17)
                << "row " << path.row;
        }
    }
}

TEST_F(ChatLogViewerTest, OlderPagesKeepTheReadPlaceAndEndAtTheTop) {
    openLog("L01", 200);
    pullAtTop();
    EXPECT_EQ(bodies("prevList").back()["chatSequence"], 180);
    EXPECT_EQ(sequences().size(), 40u);
    EXPECT_EQ(sequences().front(), 161);
    // The message that was first is just below the top, the one before it at the top.
    const auto table = viewer->overScrollTableView;
    EXPECT_NEAR(table->contentOffset().y, table->rectForRowAtIndexPath(ui::IndexPath::forRow(19, 0)).origin.y,
                1);
    for (int page = 0; page < 8; ++page)
        pullAtTop();
    EXPECT_EQ(sequences().size(), 200u);
    EXPECT_EQ(viewer->prevDataPossible, true);
    pullAtTop();  // nothing older: paging ends
    EXPECT_EQ(viewer->prevDataPossible, false);
    const auto asked = bodies("prevList").size();
    pullAtTop();
    EXPECT_EQ(bodies("prevList").size(), asked);
}

TEST_F(ChatLogViewerTest, APullAtTheTopWithNoMessageAsksNothing) {
    viewer = std::make_shared<ChatLogViewController>();
    viewer->roomId = "L03";
    viewer->historyId = 4;
    viewer->lastChatSequence = 8;
    viewer->overScrollTableView->lockListView();
    viewer->overScroll(0);
    EXPECT_FALSE(viewer->overScrollTableView->isLockListView);
    EXPECT_TRUE(bodies("prevList").empty());
}

// Pages answered by hand, with repeated chat ids: within a page, against the rows held, and against
// rows dropped from the list from outside in between.
TEST_F(ChatLogViewerTest, RepeatedChatIdsAreTakenOnceAndTheRowsStayInSequenceOrder) {
    viewer = std::make_shared<ChatLogViewController>();
    viewer->roomId = "L1";
    auto answer = [&](const char* key, const std::vector<std::pair<std::string, int>>& messages) {
        json list = json::array();
        for (const auto& [id, sequence] : messages)
            list.push_back({{"roomId", "L1"},
                            {"chatId", id},
                            {"chatSequence", sequence},
                            {"chatterId", "minsu.kim"},
                            {"chatTime", "2023-11-15 10:00:00"},
                            {"chatType", id == "notice" ? 9 : 1},
                            {"chatContent", id}});
        viewer->responseTcpData(0, 0, std::string("svok"),
                                json{{"roomId", "L1"}, {"historyId", 1}, {"chatList", list}}.dump(), false,
                                std::nullopt, RequestKey(key));
    };
    auto ids = [&] {
        std::vector<std::string> out;
        for (long i = 0; i < viewer->messageCount(); ++i)
            out.push_back(viewer->messageAt(static_cast<std::size_t>(i))->chatId().value_or("?"));
        return out;
    };
    answer("chatList", {{"c12", 12}, {"c11", 11}, {"c10", 10}, {"c11", 11}});
    EXPECT_EQ(ids(), (std::vector<std::string>{"c10", "c11", "c12"}));
    // An older page that repeats a shown message and has two messages with one sequence.
    answer("prevList", {{"c10", 10}, {"c9", 9}, {"c8b", 8}, {"c8a", 8}, {"notice", 7}, {"c9", 9}});
    EXPECT_EQ(ids(), (std::vector<std::string>{"c8b", "c8a", "c9", "c10", "c11", "c12"}));
    EXPECT_TRUE(viewer->prevDataPossible);
    // Only shown rows count: the two oldest dropped from outside come back with the next page.
    viewer->dataList->erase(viewer->dataList->begin(), viewer->dataList->begin() + 2);
    answer("prevList", {{"c8a", 8}, {"c8b", 8}, {"c9", 9}});
    EXPECT_EQ(ids(), (std::vector<std::string>{"c8a", "c8b", "c9", "c10", "c11", "c12"}));
    answer("prevList", {{"c8a", 8}, {"c12", 12}});
    EXPECT_EQ(ids().size(), 6u);
}

TEST_F(ChatLogViewerTest, TheAlbumStartsAtTheTappedPictureAmongTheLoadedOnes) {
    // The log's 200 messages follow its date line: the last, a picture, is 201.
    openLog("L01", 201);
    std::shared_ptr<RP_ChatMessageItem_R> tapped;
    for (long i = 0; i < viewer->messageCount(); ++i)
        if (viewer->messageAt(static_cast<std::size_t>(i))->chatSequence() == 201)
            tapped = viewer->messageAt(static_cast<std::size_t>(i));
    ASSERT_TRUE(tapped);
    viewer->openAlbum(tapped);
    app->harness.finishTransitions();
    auto album = std::dynamic_pointer_cast<AlbumViewController>(viewer->presentedViewController());
    ASSERT_TRUE(album);
    ASSERT_TRUE(album->files);
    EXPECT_EQ(album->files->size(), 2u);  // 190 and 200
    EXPECT_EQ(album->startPage, 1);
    EXPECT_EQ(album->imageType, 5);
}

TEST_F(ChatLogViewerTest, TheMemberButtonListsTheMembers) {
    openLog("L01", 200);
    ASSERT_TRUE(app->harness.tap(viewer->tabBar->detailButton));
    app->harness.finishTransitions();
    auto list = std::dynamic_pointer_cast<ReceiversViewController>(viewer->presentedViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->userIds, (std::vector<std::string>{"jiwoo.han", "minsu.kim", "soyeon.kwon"}));
    EXPECT_EQ(list->titleBar->titleTextView->text(), "사진기록방");
    EXPECT_EQ(list->tabBar->recvTitleTextView->text(), localizedMessage("TEXTCHATTERLIST"));
}

TEST_F(ChatLogViewerTest, RecreateLeavesAndStartsARoomWithTheMembersOnTheHub) {
    openLog("L02", 4);
    EXPECT_EQ(sequences(),
              (std::vector<int>{1, 2, 3, 4}));  // the first stay only: the date line, three messages
    ASSERT_TRUE(app->harness.tap(viewer->titleBar->recreateButton));
    app->harness.finishTransitions();
    ASSERT_TRUE(waitForAnswer());
    EXPECT_NE(hub->presentedViewController(), viewer);  // the hub then opens the new room
    ASSERT_EQ(bodies("createRoom").size(), 1u);
    const auto chatters = bodies("createRoom")[0]["chatterList"];
    EXPECT_NE(std::find(chatters.begin(), chatters.end(), "minsu.kim"), chatters.end());
    EXPECT_NE(std::find(chatters.begin(), chatters.end(), "soyeon.kwon"), chatters.end());
}

}  // namespace
}  // namespace olderlisttest
