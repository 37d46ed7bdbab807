/*
 * Tests when the over-scroll table reports reaching its first or last row, as recorded by
 * liststest::OverScrollRecorder. Each report (1 for the last row, 0 for the first) is followed by
 * a lock that holds until unlockListView() is called. The fixture builds a TableViewBaseLayout
 * with the requested number of rows, and the table is driven by harness drags.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/app/ui_lists/ListTestSupport.h"
#include "tests/support/Harness.h"
#include "ui/base/OverScrollTableView.h"
#include "ui/base/TableViewBaseLayout.h"

namespace {

using liststest::dragBy;

// A list of 50-point rows, 400 points high: 8 rows on screen.
class OverScrollTableViewTest : public testing::Test {
  protected:
    // Each call builds a new list and attaches the recorder before the list is shown, so a report
    // made on first show is caught.
    void show(int rows) {
        list = std::make_shared<TableViewBaseLayout>(ui::Rect{0, 0, 390, 400});
        list->dataList = liststest::rowsOf(rows);
        list->overScrollTableView->overScrollDelegate = recorder;
        harness.show(list);
    }
    const std::vector<int>& reports() const { return recorder->reports; }
    OverScrollTableView& table() { return *list->overScrollTableView; }

    ui::test::Harness harness;
    std::shared_ptr<TableViewBaseLayout> list;
    std::shared_ptr<liststest::OverScrollRecorder> recorder =
        std::make_shared<liststest::OverScrollRecorder>();
};

TEST_F(OverScrollTableViewTest, EachEndReportsOnceAndTheLockHoldsUntilTheOwnerUnlocks) {
    show(20);
    EXPECT_TRUE(reports().empty());

    // Down to the last row, then on past it and back: one report, then the lock holds.
    for (int i = 0; i < 6; ++i) {
        // 20 rows of 50 points make 1000 points of content and a furthest offset of 600. Six drags
        // of 150 points ask for 900, so the last row is reached.
        dragBy(harness, list->overScrollTableView, -150);
    }
    EXPECT_EQ(reports(), std::vector<int>{1});
    EXPECT_TRUE(table().isLockListView);
    for (int i = 0; i < 6; ++i) {
        dragBy(harness, list->overScrollTableView, 150);
    }
    EXPECT_EQ(table().contentOffset().y, 0);
    EXPECT_EQ(reports(), std::vector<int>{1});

    // Unlocked at the top: scrolling back up to row 0 reports the top, once.
    table().unlockListView();
    // Row 0 has to be left and reached again before it reports. The second round trip adds nothing
    // because the first report locked the table again.
    dragBy(harness, list->overScrollTableView, -150);
    dragBy(harness, list->overScrollTableView, 150);
    dragBy(harness, list->overScrollTableView, -150);
    dragBy(harness, list->overScrollTableView, 150);
    EXPECT_EQ(reports(), (std::vector<int>{1, 0}));

    // Unlocked again: the last row reports again.
    table().unlockListView();
    // Five drags (750 points) pass the 600-point end once more.
    for (int i = 0; i < 5; ++i) {
        dragBy(harness, list->overScrollTableView, -150);
    }
    EXPECT_EQ(reports(), (std::vector<int>{1, 0, 1}));
}

TEST_F(OverScrollTableViewTest, AShortListReportsItsBottomOnFirstShowAndAnEmptyOneNever) {
    show(3);
    // Three rows fill only 150 of the 400 points, so the last row (index 2) is visible at once and
    // is reported without any drag.
    EXPECT_EQ(reports(), std::vector<int>{1});
    EXPECT_EQ(table().prevVisibleItem, 2);

    auto empty = std::make_shared<liststest::OverScrollRecorder>();
    auto emptyList = std::make_shared<TableViewBaseLayout>(ui::Rect{0, 0, 390, 400});
    emptyList->overScrollTableView->overScrollDelegate = empty;
    harness.show(emptyList);
    dragBy(harness, emptyList->overScrollTableView, -150);
    dragBy(harness, emptyList->overScrollTableView, 150);
    // With no rows, neither drag reaches a first or last row, so nothing reports or locks.
    EXPECT_TRUE(empty->reports.empty());
    EXPECT_FALSE(emptyList->overScrollTableView->isLockListView);
}

TEST_F(OverScrollTableViewTest, WithoutAutoReportUpTheFirstRowNeitherReportsNorLocks) {
    show(20);
    table().autoOverScrollUp = false;
    dragBy(harness, list->overScrollTableView, -150);
    dragBy(harness, list->overScrollTableView, 150);
    EXPECT_TRUE(reports().empty());
    EXPECT_FALSE(table().isLockListView);
    // prevVisibleItem still ends at the first row even though the report up is switched off.
    EXPECT_EQ(table().prevVisibleItem, 0);
}

TEST_F(OverScrollTableViewTest, ACellOfAnotherSectionChangesNothingAndTheLockNeedsNoDelegate) {
    show(20);
    long before = table().prevVisibleItem;
    // Row 19 is the last row of section 0, but the check ignores a cell from section 1.
    table().checkOverScroll(table(), ui::IndexPath::forRow(19, 1));
    EXPECT_EQ(table().prevVisibleItem, before);
    EXPECT_FALSE(table().isLockListView);

    // Without a delegate, reaching the last row still locks the table; only the report is skipped.
    table().overScrollDelegate.reset();
    table().checkOverScroll(table(), ui::IndexPath::forRow(19, 0));
    EXPECT_TRUE(table().isLockListView);
    EXPECT_TRUE(reports().empty());
}

}  // namespace
