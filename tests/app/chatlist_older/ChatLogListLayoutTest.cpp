// The storage box's chat-log page against the development server, on the fixed day.

#include <gtest/gtest.h>

#include <functional>

#include "OlderListFixture.h"
#include "chatlist/older/ChatLogListLayout.h"
#include "chatlist/older/ChatLogViewController.h"
#include "messagebox/UnifiedBoxViewController.h"

namespace olderlisttest {
namespace {

// Helpers here drive the storage box's chat-log list through the harness. Every helper reads logs,
// which only showLogs sets, so each test calls showLogs first.
class ChatLogListLayoutTest : public OlderListTest {
  protected:
    // The storage box at the root, on its chat-log page with the first page of logs in.
    void showLogs() {
        // The box is wrapped in a navigation controller with its bar hidden and shown through the
        // harness, so taps, layout and transitions run as they do on screen.
        box = std::make_shared<UnifiedBoxViewController>();
        navigation = std::make_shared<ui::NavigationController>(box);
        navigation->setNavigationBarHidden(true);
        app->harness.show(navigation);
        app->harness.settle();
        // The list is taken from the box after the first settle, before its data has arrived.
        logs = box->chatLogListLayout;
        // First waits for the list to hold a data list, reporting the keys sent so far if it never
        // does, then waits for the server answer.
        ASSERT_TRUE(pumpUntil([&] { return logs->dataList != nullptr; })) << sentKeys();
        ASSERT_TRUE(waitForAnswer());
        // Tab button2 switches the box to its chat-log page. The half-second advance lets the
        // switch run before the wait for its answer.
        ASSERT_TRUE(app->harness.tap(box->tabBar->button2));
        app->harness.advance(0.5);
        ASSERT_TRUE(waitForAnswer());
    }
    // The first page of a period, then every further page the list asks for.
    long allPages(int tag) {
        // Setting the period by its tag and then asking through firstPage means the count below
        // starts from a fresh first list.
        logs->setDurationOption(tag);
        firstPage([&] { logs->queryData(); });
        // Pulls at the end while the list still allows more, waiting each time until the table
        // unlocks. The limit of ten pulls keeps a list that never stops allowing more from hanging
        // the test.
        for (int i = 0; i < 10 && logs->moreDataPossible == true; ++i) {
            logs->overScroll(1);
            EXPECT_TRUE(pumpUntil([&] { return !logs->overScrollTableView->isLockListView; }));
        }
        // The result is the table's row count, so it measures what is shown rather than what is
        // held.
        return logs->overScrollTableView->numberOfRowsInSection(0);
    }
    // Runs what asks for a first page and waits until the new list is in.
    void firstPage(const std::function<void()>& ask) {
        // The earlier list is kept only as a pointer for comparison: the wait below ends once a
        // different, non-null list is shown.
        const void* before = logs->shownList().get();
        ask();
        app->harness.settle();
        EXPECT_TRUE(pumpUntil([&] { return logs->shownList().get() != before && logs->shownList(); }));
        EXPECT_TRUE(waitForAnswer());
    }
    // Gives the room names of the shown list in row order, with an empty string for a log without
    // a name. The result is empty when no list is shown.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        if (const auto& rows = logs->shownList())
            for (std::size_t i = 0; i < rows->size(); ++i)
                out.push_back(ChatLogListLayout::logAt(*rows, i)->roomName().value_or(""));
        return out;
    }
    // Gives the row of the first log with that name, or -1 when there is none. For a room with two
    // logs it returns the earlier row.
    long rowOf(const std::string& name) const {
        const auto all = names();
        const auto at = std::find(all.begin(), all.end(), name);
        return at == all.end() ? -1 : static_cast<long>(at - all.begin());
    }
    // Scrolls without animation and lays out so the row's cell exists, then taps 30 points down at
    // x in window coordinates. In these tests x 20 marks a row and x 200 opens it.
    void tapLog(long row, double x) {
        logs->overScrollTableView->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0),
                                                          ui::TableViewScrollPosition::none, false);
        logs->overScrollTableView->layoutIfNeeded();
        auto cell = logs->overScrollTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell) << row;
        ASSERT_TRUE(app->harness.tap(cell->convertPointTo({x, 30}, nullptr)));
        app->harness.advance(0.5);
    }
    // Counts the logs whose check flag is set. A null list counts as zero.
    int marked(const ListRowsPtr& rows) const {
        int count = 0;
        if (rows)
            for (std::size_t i = 0; i < rows->size(); ++i)
                count += ChatLogListLayout::logAt(*rows, i)->isCheck();
        return count;
    }
    // Runs the confirmation's OK action directly and requires exactly one new deleteChatRoom
    // request. It then waits for the shown list to change size and for the answer.
    void deleteMarked() {
        const auto asked = bodies("deleteChatRoom").size();
        logs->deleteChecked();  // what OK in the confirmation runs
        ASSERT_EQ(bodies("deleteChatRoom").size(), asked + 1);
        // The size is taken before the answer arrives, so the wait below ends once the removal
        // reaches the shown list.
        const auto shown = logs->shownList()->size();
        ASSERT_TRUE(pumpUntil([&] { return logs->shownList()->size() != shown; }));
        ASSERT_TRUE(waitForAnswer());
    }

    std::shared_ptr<UnifiedBoxViewController> box;
    std::shared_ptr<ChatLogListLayout> logs;
};

// Every period tag must give the listed total over all its pages. Its last chatRoomHistory request
// must run from its start date to the fixed day 20231115, fifteen per page, with search type 0.
// For example, tag 3 starts on 20231115 itself and finds 2 logs, while tags 2 and 9 both start
// 20230815 and find 12.
TEST_F(ChatLogListLayoutTest, PeriodsCountFromTheFixedDay) {
    struct Case {
        int tag;
        const char* from;
        long count;
    };
    const Case cases[] = {{3, "20231115", 2},  {0, "20231108", 5},  {1, "20231015", 8},
                          {2, "20230815", 12}, {4, "20230515", 16}, {5, "20221115", 22},
                          {6, "20211115", 30}, {7, "20201115", 38}, {9, "20230815", 12}};
    // One showLogs call serves every case, because each allPages call sets the period again and
    // asks for a fresh first page.
    showLogs();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(allPages(c.tag), c.count);
        // The last chatRoomHistory request is this period's first-page request. Further pages go
        // out under chatRoomHistoryMore.
        const auto asked = bodies("chatRoomHistory").back();
        EXPECT_EQ(asked["sDate"], c.from);
        EXPECT_EQ(asked["eDate"], "20231115");
        EXPECT_EQ(asked["requestCount"], 15);
        EXPECT_EQ(asked["searchType"], 0);
    }
}

// Over the longest period, the paging requests carry the count already held: 15, 30, then 38. The
// last of these finds nothing and ends paging.
TEST_F(ChatLogListLayoutTest, PagesFollowNewestFirstAndTellTwoStaysInOneRoomApart) {
    showLogs();
    EXPECT_EQ(allPages(7), 38);
    const auto more = bodies("chatRoomHistoryMore");
    ASSERT_GE(more.size(), 3u);  // the shorter first list may have asked at its end too
    // Counting from the end leaves out any paging request made while the earlier, shorter list was
    // shown.
    EXPECT_EQ(more[more.size() - 3]["currentCount"], 15);
    EXPECT_EQ(more[more.size() - 2]["currentCount"], 30);
    EXPECT_EQ(more.back()["currentCount"], 38);  // nothing more: paging ends
    const auto all = names();
    EXPECT_EQ(std::count(all.begin(), all.end(), "지난방2"), 2);  // left twice: two logs
    auto& rows = *logs->dataList;
    // For each adjacent pair, the lower row must not compare ahead of the one above it. Rows with
    // equal dates pass.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_FALSE(ChatLogListLayout::compareByCreatedDate(ChatLogListLayout::logAt(rows, i),
                                                             ChatLogListLayout::logAt(rows, i - 1)));
    // A page of logs already listed adds nothing and ends paging.
    entity::ModelList<RP_ChatLogListItem_R> again = {ChatLogListLayout::logAt(rows, 0),
                                                     ChatLogListLayout::logAt(rows, 1)};
    // Paging is switched on again by hand, so the test sees appendRows itself switch it off when a
    // page brings only rows already held.
    logs->moreDataPossible = true;
    logs->appendRows(again, "chatRoomHistoryMore");
    EXPECT_EQ(logs->overScrollTableView->numberOfRowsInSection(0), 38);
    EXPECT_EQ(logs->moreDataPossible, false);
}

// A log built without a date, appended as a further page, must sort after every dated log, and its
// cell must show an empty date.
TEST_F(ChatLogListLayoutTest, AnUndatedLogSortsLastWithNoDate) {
    showLogs();
    auto undated = std::make_shared<RP_ChatLogListItem_R>();
    undated->setRoomId("X1");
    undated->setHistoryId(99);
    undated->setRoomName("날짜없음");
    logs->appendRows(entity::ModelList<RP_ChatLogListItem_R>{undated}, "chatRoomHistoryMore");
    EXPECT_EQ(names().back(), "날짜없음");
    const long row = rowOf("날짜없음");
    logs->overScrollTableView->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0),
                                                      ui::TableViewScrollPosition::none, false);
    logs->overScrollTableView->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<ChatLogListLayout::ChatRoomView>(
        logs->overScrollTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->lastDateTextView->text(), "");
}

// A tap at x 20 marks row 0 and shows the chat-log title bar, and a second tap clears the mark. A
// one-second long press at x 200 marks row 1, and a tap at x 200 on row 2 opens the viewer for
// that log.
TEST_F(ChatLogListLayoutTest, RowTouchesMarkOrOpen) {
    showLogs();
    tapLog(0, 20);
    EXPECT_EQ(marked(logs->dataList), 1);
    EXPECT_FALSE(box->chatLogTitleBar->isHidden());
    tapLog(0, 20);
    EXPECT_EQ(marked(logs->dataList), 0);
    auto cell = logs->overScrollTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0));
    ASSERT_TRUE(app->harness.longPress(cell->convertPointTo({200, 30}, nullptr), 1.0));
    app->harness.advance(0.3);
    EXPECT_EQ(marked(logs->dataList), 1);
    tapLog(2, 200);
    app->harness.finishTransitions();
    auto viewer = std::dynamic_pointer_cast<ChatLogViewController>(navigation->presentedViewController());
    ASSERT_TRUE(viewer);
    // No search is on, so row 2 of dataList is the row that was tapped.
    const auto log = ChatLogListLayout::logAt(*logs->dataList, 2);
    EXPECT_EQ(viewer->roomId, log->roomId());
    EXPECT_EQ(viewer->historyId, log->historyId());
    EXPECT_EQ(viewer->lastChatSequence, log->lastChatSequence());
}

// The search keyword is sent without its blanks, as filter 지난방2. Deleting the marked result sends
// only room L02. Both of that room's logs then leave the search list and the full list, and the
// server's count drops as well.
TEST_F(ChatLogListLayoutTest, ADeleteAnswerTakesTheSentRoomsOutOfBothLists) {
    showLogs();
    EXPECT_EQ(allPages(7), 38);
    logs->isSearchMode = true;
    // The list is cleared so that no earlier search result is shown when firstPage takes its
    // before pointer.
    logs->searchList.reset();
    firstPage([&] { logs->search("지난 방 2"); });
    ASSERT_EQ(bodies("chatRoomHistory").back()["filter"], "지난방2");
    ASSERT_GE(rowOf("지난방2"), 0);
    tapLog(rowOf("지난방2"), 20);
    ASSERT_EQ(marked(logs->searchList), 1);
    deleteMarked();
    EXPECT_EQ(bodies("deleteChatRoom").back(), (entity::Json{{"roomIdList", {"L02"}}}));
    EXPECT_EQ(rowOf("지난방2"), -1);
    EXPECT_EQ(marked(logs->searchList), 0);
    logs->isSearchMode = false;
    EXPECT_EQ(rowOf("지난방2"), -1);  // both of its logs
    // 36 is 38 less the room's two logs.
    EXPECT_EQ(logs->dataList->size(), 36u);
    EXPECT_EQ(allPages(7), 36);  // and at the server
}

// Two marks are cleared when tab button1 changes the page. Coming back with button2 finds the
// title bar that the marks had shown hidden again.
TEST_F(ChatLogListLayoutTest, APageChangeClearsTheMarks) {
    showLogs();
    tapLog(0, 20);
    tapLog(1, 20);
    EXPECT_EQ(marked(logs->dataList), 2);
    EXPECT_FALSE(box->chatLogTitleBar->isHidden());
    ASSERT_TRUE(app->harness.tap(box->tabBar->button1));
    app->harness.advance(0.5);
    EXPECT_EQ(marked(logs->dataList), 0);
    ASSERT_TRUE(app->harness.tap(box->tabBar->button2));
    app->harness.advance(0.5);
    EXPECT_TRUE(box->chatLogTitleBar->isHidden());
}

}  // namespace
}  // namespace olderlisttest
