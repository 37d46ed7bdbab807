/*
 * Tests the two list bases: TableViewBaseLayout, a 390 by 400 view, and TableBaseViewController,
 * seen through RowsScreen, a whole-screen list. Each has 20 rows and an OverScrollRecorder as its
 * over-scroll delegate. The fixture shows only the layout; tests that use the screen show it
 * themselves, before adding a ring. addBottomControl hangs a hidden BottomRefreshControl under a
 * list and stops the table's own downward over-scroll report, so only the ring can ask for more.
 * Tests move the tables by setting content offsets or dragging a Finger, then check the ring's
 * state, frame, inset and the recorded reports; the last test saves phone and tablet pictures
 * taken mid-pull.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Label.h"
#include "tests/app/ui/support/AppFixture.h"
#include "tests/app/ui_lists/ListTestSupport.h"
#include "ui/base/TableBaseViewController.h"
#include "ui/base/TableViewBaseLayout.h"

namespace {

using liststest::Finger;

// Keeps every direction passed to didScroll, in order, so a test can compare the whole sequence at
// once.
class DirectionRecorder : public ScrollUpDownDelegate {
  public:
    void didScroll(int direction) override { directions.push_back(direction); }
    std::vector<int> directions;
};

// A whole-screen list of labelled rows.
class RowsScreen : public TableBaseViewController {
  public:
    // Takes the base's cell and puts the row's string from dataList in its label; at() throws for
    // a row past the end, and any_cast throws if an entry is not a std::string.
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override {
        auto cell = TableBaseViewController::cellForRow(tableView, indexPath);
        cell->textLabel()->setText(
            std::any_cast<std::string>(dataList->at(static_cast<std::size_t>(indexPath.row))));
        return cell;
    }
    // Only records the row number, so the tap test can check which row was selected.
    void selectRow(ui::TableView&, const ui::IndexPath& indexPath) override {
        selected.push_back(indexPath.row);
    }
    std::vector<long> selected;
};

// The load-more ring, as an owner puts it under a list.
template <class List>
std::shared_ptr<BottomRefreshControl> addBottomControl(List& list) {
    // Replaces any ring already on the list; the ring starts hidden and the pull cases show it
    // only once the list is dragged beyond its last row.
    list.bottomRefreshControl = std::make_shared<BottomRefreshControl>();
    list.bottomRefreshControl->setHidden(true);
    list.overScrollTableView->addSubview(list.bottomRefreshControl);
    list.moreDataPossible = true;
    // Only the ring asks here.
    list.overScrollTableView->autoOverScrollDown = false;
    return list.bottomRefreshControl;
}

// The offset at which the list's bottom over-scroll distance is `distance`.
double offsetFor(const ui::ScrollView& table, double distance) {
    // A negative distance is a pull beyond the bottom. With content 1000 tall and a 400-point
    // frame the maximum offset is 600, and distance -80 gives 1000 - 400 + 80 = 680, which is 80
    // past it.
    return table.contentSize().height - table.frame().size.height - distance;
}

class TableListBasesTest : public testing::Test {
  protected:
    void SetUp() override {
        // The frame expectations in the ring test use this 390-point width.
        layout = std::make_shared<TableViewBaseLayout>(ui::Rect{0, 0, 390, 400});
        layout->dataList = liststest::rowsOf(20);
        // The recorders are set before any test runs, so any over-scroll report that should not
        // happen shows up in the empty checks.
        layout->overScrollTableView->overScrollDelegate = layoutOwner;
        app.harness.show(layout);

        screen = std::make_shared<RowsScreen>();
        screen->dataList = liststest::rowsOf(20);
        screen->overScrollTableView->overScrollDelegate = screenOwner;
    }

    uitest::AppFixture app;
    std::shared_ptr<TableViewBaseLayout> layout;
    std::shared_ptr<RowsScreen> screen;
    std::shared_ptr<liststest::OverScrollRecorder> layoutOwner =
        std::make_shared<liststest::OverScrollRecorder>();
    std::shared_ptr<liststest::OverScrollRecorder> screenOwner =
        std::make_shared<liststest::OverScrollRecorder>();
};

// The layout turns Ready at 80 points beyond the bottom, the screen only beyond 80: at -80 the
// layout is Ready while the screen is still Pull, and at -81 both are Ready. Distances of zero or
// above leave both rings Idle and the layout's ring hidden.
TEST_F(TableListBasesTest, TheRingPullsAndReadiesAtEachBaseOwnDistance) {
    auto layoutRing = addBottomControl(*layout);
    app.harness.show(screen);
    auto screenRing = addBottomControl(*screen);
    struct Case {
        double distance;
        BottomRefreshControlState layoutState;
        BottomRefreshControlState screenState;
        bool shown;
    };
    using S = BottomRefreshControlState;
    // The cases run in order, so the closing 0 case checks that a ring that was Ready goes back to
    // Idle and hides.
    for (auto [distance, layoutState, screenState, shown] :
         {Case{10, S::Idle, S::Idle, false}, Case{-1, S::Pull, S::Pull, true},
          Case{-79, S::Pull, S::Pull, true}, Case{-80, S::Ready, S::Pull, true},
          Case{-81, S::Ready, S::Ready, true}, Case{0, S::Idle, S::Idle, false}}) {
        auto& table = *layout->overScrollTableView;
        table.setContentOffset({0, offsetFor(table, distance)});
        EXPECT_EQ(layoutRing->currentState, layoutState) << distance;
        EXPECT_EQ(layoutRing->isHidden(), !shown) << distance;
        auto& screenTable = *screen->overScrollTableView;
        screenTable.setContentOffset({0, offsetFor(screenTable, distance)});
        EXPECT_EQ(screenRing->currentState, screenState) << distance;
        if (shown) {
            // Under the last row, as high as the list is dragged beyond it.
            EXPECT_EQ(layoutRing->frame(), (ui::Rect{0, table.contentSize().height, 390, -distance}));
            // The progress value equals the pulled distance in points, for example 79 at -79.
            EXPECT_NEAR(layoutRing->progressBar->progressValue, -distance, 1e-6);
        }
    }
    // Setting offsets never produces a report, even in Ready; only a finger release asks for more,
    // as the next tests show.
    EXPECT_TRUE(layoutOwner->reports.empty());
    EXPECT_TRUE(screenOwner->reports.empty());
}

// For the layout, Ready (at 80) is not enough: a release asks only beyond 100 points. A 198-point
// drag is 99 beyond and gives no report; 202 is 101 beyond and reports 1.
TEST_F(TableListBasesTest, ReleasedFarEnoughTheListAsksForMoreAndKeepsTheSpinningRingInView) {
    auto ring = addBottomControl(*layout);
    auto& table = *layout->overScrollTableView;
    // Starting at the bottom means every point the finger moves up pushes the list beyond its last
    // row.
    table.setContentOffset(table.maximumContentOffset());
    // Beyond the bottom the content follows the finger at half speed: 198 points is 99 beyond.
    Finger shortPull(app.harness, layout->overScrollTableView);
    shortPull.move(-198);
    EXPECT_EQ(ring->currentState, BottomRefreshControlState::Ready);
    shortPull.lift();
    app.harness.advance(1);
    EXPECT_TRUE(layoutOwner->reports.empty());

    Finger pull(app.harness, layout->overScrollTableView);
    pull.move(-202);
    pull.lift();
    // A pull at the bottom reports 1; the pull-down test shows a pull at the top reporting 0.
    EXPECT_EQ(layoutOwner->reports, std::vector<int>{1});
    EXPECT_EQ(ring->currentState, BottomRefreshControlState::Loading);
    EXPECT_TRUE(ring->progressBar->isAnimating);
    // After the release the table keeps a 50-point bottom inset, so the spinning ring stays above
    // the bottom edge.
    EXPECT_EQ(table.contentInset(), (ui::EdgeInsets{0, 0, 50, 0}));
    app.harness.advance(1);
    // A second later it is still Loading; nothing closes the ring on a timer.
    EXPECT_EQ(ring->currentState, BottomRefreshControlState::Loading);
}

// At half speed 158 finger points are 79 beyond the bottom, so no request; 162 are 81 beyond, past
// the screen's 80-point mark.
TEST_F(TableListBasesTest, TheScreenLoadsFromEightyPointsAndEndRefreshingClosesTheRing) {
    app.harness.show(screen);
    auto ring = addBottomControl(*screen);
    auto& table = *screen->overScrollTableView;
    table.setContentOffset(table.maximumContentOffset());
    Finger shortPull(app.harness, screen->overScrollTableView);
    shortPull.move(-158);
    shortPull.lift();
    app.harness.advance(1);
    EXPECT_TRUE(screenOwner->reports.empty());

    Finger pull(app.harness, screen->overScrollTableView);
    pull.move(-162);
    pull.lift();
    EXPECT_EQ(screenOwner->reports, std::vector<int>{1});
    EXPECT_EQ(table.contentInset(), (ui::EdgeInsets{0, 0, 50, 0}));
    app.harness.advance(1);
    // Back within 50 points of the bottom, the loading ring keeps its 50 points.
    EXPECT_EQ(ring->frame().size.height, 50);

    // endRefreshing sets Idle, stops the spinner and clears the inset at once; the ring hides only
    // after the 0.25-second close.
    screen->endRefreshing();
    EXPECT_EQ(ring->currentState, BottomRefreshControlState::Idle);
    EXPECT_FALSE(ring->progressBar->isAnimating);
    EXPECT_EQ(table.contentInset(), ui::EdgeInsets{});
    app.harness.advance(0.25);
    EXPECT_TRUE(ring->isHidden());
}

// enableRefreshControl adds the top control; the table's own downward report is turned off so only
// that control reports.
TEST_F(TableListBasesTest, TheScreensPullDownAsksForTheEarlierPageOrEndsAtOnce) {
    app.harness.show(screen);
    screen->enableRefreshControl();
    auto& table = *screen->overScrollTableView;
    table.autoOverScrollDown = false;
    liststest::dragBy(app.harness, screen->overScrollTableView, -300);
    liststest::dragBy(app.harness, screen->overScrollTableView, 300);
    EXPECT_TRUE(screenOwner->reports.empty());  // row 0 no longer reports

    // A 250-point pull past the top, with a delegate, reports 0 and leaves the control refreshing
    // until endRefreshing.
    liststest::dragBy(app.harness, screen->overScrollTableView, 250);
    EXPECT_EQ(screenOwner->reports, std::vector<int>{0});
    EXPECT_TRUE(screen->refreshControl->isRefreshing());
    screen->endRefreshing();
    EXPECT_FALSE(screen->refreshControl->isRefreshing());

    // With no delegate the same pull ends the refresh at once: the control is not refreshing right
    // after the drag, nothing is reported and the rows stay at 20.
    table.overScrollDelegate.reset();
    liststest::dragBy(app.harness, screen->overScrollTableView, 250);
    EXPECT_FALSE(screen->refreshControl->isRefreshing());
    EXPECT_EQ(screenOwner->reports, std::vector<int>{0});
    EXPECT_EQ(screen->dataList->size(), 20u);
}

TEST_F(TableListBasesTest, DirectionGapsAndSelection) {
    auto directions = std::make_shared<DirectionRecorder>();
    layout->scrollUpDownDelegate = directions;
    auto& table = *layout->overScrollTableView;
    // From the starting offset, 100 is a move down (1), 50 a move up (0), the repeated 50 reports
    // nothing and 60 is down again (1); lastContentOffset keeps the last value.
    for (double y : {100.0, 50.0, 50.0, 60.0}) {
        table.setContentOffset({0, y});
    }
    EXPECT_EQ(directions->directions, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(layout->lastContentOffset, 60);

    // With no heights set, header and footer are 0.01 high rather than zero; new heights show only
    // after reloadData.
    EXPECT_DOUBLE_EQ(table.rectForHeaderInSection(0).height(), 0.01);
    EXPECT_DOUBLE_EQ(table.rectForFooterInSection(0).height(), 0.01);
    layout->headerHeight = 30;
    layout->footerHeight = 12;
    table.reloadData();
    EXPECT_EQ(table.rectForHeaderInSection(0).height(), 30);
    EXPECT_EQ(table.rectForFooterInSection(0).height(), 12);
    // With dataList null the table has zero rows.
    layout->dataList.reset();
    table.reloadData();
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);

    // The layout is taken off screen so the tap lands on the screen's row 2.
    layout->removeFromSuperview();
    app.harness.show(screen);
    ASSERT_TRUE(
        app.harness.tap(screen->overScrollTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(2, 0))));
    EXPECT_EQ(screen->selected, std::vector<long>{2});
}

// Builds a fresh app per idiom with 30 rows. At half speed the 100-point drag is 50 beyond the
// bottom, under the 80 points needed for Ready, so the ring shows Pull.
void pullSnapshot(ui::UserInterfaceIdiom idiom, const std::string& name) {
    uitest::AppFixture app(idiom);
    auto screen = std::make_shared<RowsScreen>();
    screen->dataList = liststest::rowsOf(30);
    app.harness.show(screen);
    auto ring = addBottomControl(*screen);
    auto& table = *screen->overScrollTableView;
    table.setContentOffset(table.maximumContentOffset());
    app.harness.layout();
    Finger finger(app.harness, screen->overScrollTableView);
    finger.move(-100);  // 50 points beyond the last row: seven bars
    app.harness.layout();
    EXPECT_EQ(ring->currentState, BottomRefreshControlState::Pull);
    EXPECT_EQ(ring->progressBar->progressBarCount(), 7);
    auto image = app.harness.snapshot();
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->writePng(uitest::screensFolder() / ("ui_lists_pull_" + name + ".png")));
    finger.lift();
}

// Writes ui_lists_pull_phone.png and ui_lists_pull_tablet.png into the screens folder.
TEST(TableListSnapshotTest, PhoneAndTabletMidPull) {
    pullSnapshot(ui::UserInterfaceIdiom::phone, "phone");
    pullSnapshot(ui::UserInterfaceIdiom::pad, "tablet");
}

}  // namespace
