/*
 * Tests how the more-data handler hands queued pages to their lists on the main run loop's virtual
 * clock. A paused handler keeps retrying and then delivers every page in queue order once it is
 * resumed. A page whose list has been released is dropped. PageRecorder logs each delivery so that
 * pages, keys and row counts can be compared by index.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "tests/app/ui_lists/ListTestSupport.h"
#include "ui/base/MoreDataHandlerForListView.h"

namespace {

class PageRecorder : public ListViewDisplayDelegate {
  public:
    void displayList(const ListRowsPtr& list, const std::optional<std::string>& requestKey,
                     std::optional<int> page) override {
        // A missing page or key is logged as -1 or as an empty string, so each delivery still adds
        // one entry to all three vectors.
        pages.push_back(page.value_or(-1));
        keys.push_back(requestKey.value_or(""));
        rows.push_back(rowCount(list));
    }
    std::vector<int> pages;
    std::vector<std::string> keys;
    std::vector<long> rows;
};

class MoreDataHandlerForListViewTest : public testing::Test {
  protected:
    void SetUp() override { ui::RunLoop::main().useVirtualClock(); }
    void TearDown() override { ui::RunLoop::main().useRealClock(); }

    void queue(const std::shared_ptr<ListViewDisplayDelegate>& list, int page) {
        // Page n carries n rows and the key "page" followed by n, so the recorded rows and keys
        // each identify their page.
        handler->enqueue({list, liststest::rowsOf(page), "page" + std::to_string(page), page});
    }

    std::shared_ptr<MoreDataHandlerForListView> handler = std::make_shared<MoreDataHandlerForListView>();
    std::shared_ptr<PageRecorder> list = std::make_shared<PageRecorder>();
};

TEST_F(MoreDataHandlerForListViewTest, APausedQueueKeepsItsPagesAndHandsThemOverInOrderOnceResumed) {
    queue(list, 1);
    queue(list, 2);
    handler->isPause = true;
    handler->run();
    ui::RunLoop::main().advance(0.25);  // two more tries, still paused
    EXPECT_TRUE(list->pages.empty());
    EXPECT_TRUE(handler->isQueued);
    EXPECT_EQ(handler->displayDatas.size(), 2u);

    queue(list, 3);
    handler->isPause = false;
    // With a try due every 0.1 s after run(), the resumed handler has not tried yet at 0.27 s. At
    // 0.32 s one try hands over all three pages, including page 3, which was queued while paused.
    ui::RunLoop::main().advance(0.02);  // the next try is due at 0.3 s
    EXPECT_TRUE(list->pages.empty());
    ui::RunLoop::main().advance(0.05);
    EXPECT_EQ(list->pages, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list->keys, (std::vector<std::string>{"page1", "page2", "page3"}));
    EXPECT_EQ(list->rows, (std::vector<long>{1, 2, 3}));
    EXPECT_TRUE(handler->displayDatas.empty());
    EXPECT_FALSE(handler->isQueued);
    // No retry timer is left once the queue has emptied.
    EXPECT_EQ(ui::RunLoop::main().timerCount(), 0u);
}

TEST_F(MoreDataHandlerForListViewTest, PagesArriveOnTheMainQueueAndSkipAListThatIsGone) {
    auto gone = std::make_shared<PageRecorder>();
    queue(gone, 1);
    queue(list, 2);
    // Dropping the only strong reference before run() leaves the handler holding an expired list
    // for page 1.
    gone.reset();
    handler->run();
    EXPECT_TRUE(list->pages.empty());  // not before the main queue runs
    // advance(0) runs work already posted to the main queue without moving the clock.
    ui::RunLoop::main().advance(0);
    EXPECT_EQ(list->pages, std::vector<int>{2});
}

}  // namespace
