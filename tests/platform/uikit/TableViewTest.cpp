/*
 * Tests TableView cell reuse, row updates, selection, scrolling to a row, resizing while editing,
 * animated scrolling, taps against drags, presses kept across reloads, pull-to-refresh, load-more
 * rules, and grouped layout. Rows is both data source and delegate: it holds texts per section,
 * builds cells through a factory registered as "row", counts built cells and cell requests,
 * records selection, and forwards willDisplay and scroll to optional callbacks. attach needs the
 * weak self that makeRows sets, because it hands the table shared pointers to the object itself.
 * Rows are 44 points high, so the 440-point fixture table shows ten.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/uikit/Button.h"
#include "platform/uikit/RefreshControl.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "platform/uikit/TextField.h"
#include "tests/support/Harness.h"
#include "tests/support/ScrollDriver.h"

using namespace ui;
using ui::test::Harness;
using ui::test::ScrollDriver;

namespace {

// Rows of text in sections; counts the cells it makes and tells what the table reports.
class Rows : public TableViewDataSource, public TableViewDelegate {
  public:
    // One empty section from the start, so the counts are valid before fill.
    std::vector<std::vector<std::string>> sections{{}};
    // Number of factory calls, which is the number of distinct cells ever built.
    int made = 0;
    // Number of cellForRowAtIndexPath calls, reused cells included.
    int asked = 0;
    std::vector<IndexPath> selected;
    std::vector<IndexPath> deselected;
    std::function<void(const IndexPath&)> onWillDisplay;
    std::function<void(ScrollView&)> onScroll;
    // Whether the rows tell their items (by their texts).
    bool tellsItems = true;
    // Rows whose cells open their item by a tap recogniser of their own, as some lists' rows do;
    // the texts of the cells so tapped.
    bool cellsTakeTaps = false;
    // Texts of the cells whose own tap recogniser fired.
    std::vector<std::string> tappedCells;

    // Replaces all sections with a single section of count rows named prefix plus index.
    void fill(int count, const std::string& prefix = "Row ") {
        sections.assign(1, {});
        for (int i = 0; i < count; ++i) {
            sections[0].push_back(prefix + std::to_string(i));
        }
    }
    // The factory runs only when dequeue has no reusable "row" cell, so made counts real
    // allocations.
    void attach(TableView& table) {
        table.registerCellFactory("row", [this] {
            ++made;
            return std::make_shared<TableViewCell>(TableViewCellStyle::defaultStyle, "row");
        });
        // self must be set first, which is why makeRows exists; without it the table would get
        // null pointers. The same shared object is cast to each interface.
        auto me = self.lock();
        table.setDataSource(std::static_pointer_cast<TableViewDataSource>(me));
        table.setDelegate(std::static_pointer_cast<TableViewDelegate>(me));
    }
    // Weak, so that Rows does not keep itself alive.
    std::weak_ptr<Rows> self;

    long numberOfSectionsInTableView(TableView&) override { return static_cast<long>(sections.size()); }
    long numberOfRowsInSection(TableView&, long section) override {
        // The section index is not checked; the table must ask only for sections that exist.
        return static_cast<long>(sections[static_cast<std::size_t>(section)].size());
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        ++asked;
        auto cell = table.dequeueReusableCellWithIdentifier("row", path);
        cell->textLabel()->setText(text(path));
        // A reused cell already has its recogniser, and the empty check keeps it from getting a
        // second one.
        if (cellsTakeTaps && cell->gestureRecognizers().empty()) {
            // The recogniser is owned by the cell, so its callback holds the cell weakly to avoid
            // a cycle.
            std::weak_ptr<TableViewCell> weak = cell;
            cell->addGestureRecognizer(
                std::make_shared<TapGestureRecognizer>([this, weak](GestureRecognizer&) {
                    if (auto tapped = weak.lock()) {
                        tappedCells.push_back(tapped->textLabel()->text());
                    }
                }));
        }
        return cell;
    }
    std::optional<std::string> itemIdentifierForRowAtIndexPath(TableView&, const IndexPath& path) override {
        // A row's item is its text, so equal texts count as the same item. tellsItems false
        // returns no identifier at all.
        return tellsItems ? std::optional(text(path)) : std::nullopt;
    }
    // Returns a reference into sections with no range check.
    const std::string& text(const IndexPath& path) const {
        return sections[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.row)];
    }
    void willDisplayCell(TableView&, const std::shared_ptr<TableViewCell>&, const IndexPath& path) override {
        if (onWillDisplay) {
            onWillDisplay(path);
        }
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& path) override { selected.push_back(path); }
    void didDeselectRowAtIndexPath(TableView&, const IndexPath& path) override { deselected.push_back(path); }
    void scrollViewDidScroll(ScrollView& view) override {
        if (onScroll) {
            onScroll(view);
        }
    }
};

// Sets the weak self that attach relies on; subclasses created directly set it by hand.
std::shared_ptr<Rows> makeRows() {
    auto rows = std::make_shared<Rows>();
    rows->self = rows;
    return rows;
}

// Each visible cell shows the text of the row it stands for, and sits at that row's place.
void expectVisibleRowsRight(TableView& table, const Rows& rows) {
    // Fails early if nothing is visible, so the loop below checks at least one cell.
    ASSERT_FALSE(table.indexPathsForVisibleRows().empty());
    for (auto& path : table.indexPathsForVisibleRows()) {
        auto cell = table.cellForRowAtIndexPath(path);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->textLabel()->text(),
                  rows.sections[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.row)]);
        EXPECT_EQ(cell->frame(), table.rectForRowAtIndexPath(path));
        // Each listed cell must actually overlap the table's visible bounds.
        EXPECT_TRUE(cell->frame().intersects(table.bounds()));
    }
}

struct TableFixture : ::testing::Test {
    Harness harness;
    ScrollDriver driver{harness};
    std::shared_ptr<Rows> rows = makeRows();
    std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect{0, 0, 390, 440});

    // Fills, attaches and shows in that order, so the first layout already has the data.
    void show(int count) {
        rows->fill(count);
        rows->attach(*table);
        harness.show(table);
    }
};

}  // namespace

// Ten thousand rows give 440000 points of content. Scrolling to 9000 in 30-point steps builds at
// most 11 cells. A slow 300-point drag lands at 9300. Scrolling to the last row leaves it at the
// bottom. Fewer than 400 cell requests are made in all.
TEST_F(TableFixture, TenThousandRowsBuildOnlyTheVisibleCellsAndReuseThem) {
    show(10000);
    // 440 / 44: ten rows fill the table exactly.
    EXPECT_EQ(table->visibleCells().size(), 10u);
    EXPECT_EQ(rows->made, 10);
    EXPECT_EQ(table->contentSize().height, 440000);

    for (int step = 1; step <= 300; ++step) {
        // Each step is smaller than a row, so every row passed by comes into view, and cells are
        // requested for it.
        table->setContentOffset({0, step * 30.0});
        harness.settle();
    }
    expectVisibleRowsRight(*table, *rows);
    // One row more at most while a row is half out at each edge.
    EXPECT_LE(rows->made, 11);
    EXPECT_LE(table->visibleCells().size() + table->reusableCellCount(), 11u);

    driver.drag(table, {200, 400}, {200, 100}, 0.3, 0.2);
    // The drag moves 300 points, and the 0.2 hold before lift leaves no fling.
    EXPECT_EQ(table->contentOffset().y, 9000 + 300);
    table->scrollToRowAtIndexPath({0, 9999}, TableViewScrollPosition::bottom, false);
    harness.settle();
    expectVisibleRowsRight(*table, *rows);
    EXPECT_EQ(table->indexPathsForVisibleRows().back(), (IndexPath{0, 9999}));
    EXPECT_LE(rows->made, 11);
    // Cells were asked for the rows passed by, never for all 10,000.
    EXPECT_LT(rows->asked, 400);
}

// Each case changes the data and tells the table, on a fresh 30-row table. It then checks the
// first rows' texts, the row count, and that at most one new cell was built.
TEST_F(TableFixture, InsertAndDeleteKeepTheRowsRight) {
    struct Case {
        const char* name;
        std::function<void(Rows&, TableView&)> change;
        std::vector<std::string> firstTexts;
    };
    // Iterator to a row of the first section, used to edit the data.
    auto at = [](Rows& r, long row) { return r.sections[0].begin() + row; };
    const Case cases[] = {
        {"insert at the top",
         [&](Rows& r, TableView& t) {
             r.sections[0].insert(at(r, 0), "new");
             t.insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::automatic);
         },
         {"new", "Row 0", "Row 1", "Row 2"}},
        {"delete two",
         [&](Rows& r, TableView& t) {
             // The higher row is erased first, so index 1 still names the original Row 1. The
             // table is told the old indices 1 and 3.
             r.sections[0].erase(at(r, 3));
             r.sections[0].erase(at(r, 1));
             t.deleteRowsAtIndexPaths({{0, 1}, {0, 3}}, TableViewRowAnimation::fade);
         },
         {"Row 0", "Row 2", "Row 4", "Row 5"}},
        {"batch: deletions name old rows, insertions new ones",
         [&](Rows& r, TableView& t) {
             // Inside the batch, the deletion names old row 0 and the insertion names new row 2.
             // After Row 0 goes, "added" lands between Row 2 and Row 3.
             t.performBatchUpdates([&] {
                 r.sections[0].erase(at(r, 0));
                 r.sections[0].insert(at(r, 2), "added");
                 t.deleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::none);
                 t.insertRowsAtIndexPaths({{0, 2}}, TableViewRowAnimation::none);
             });
         },
         {"Row 1", "Row 2", "added", "Row 3"}},
        {"reload one row",
         [&](Rows& r, TableView& t) {
             r.sections[0][1] = "changed";
             t.reloadRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::none);
         },
         {"Row 0", "changed", "Row 2", "Row 3"}},
        {"counts that do not agree reload everything",
         [&](Rows& r, TableView& t) {
             // The data gains two rows while the table is told of one. The expected texts show the
             // table reloading everything instead of trusting the update.
             r.sections[0].insert(at(r, 0), "x");
             r.sections[0].insert(at(r, 0), "y");
             t.insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::none);
         },
         {"y", "x", "Row 0", "Row 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        auto r = makeRows();
        r->fill(30);
        auto t = std::make_shared<TableView>(Rect{0, 0, 390, 440});
        r->attach(*t);
        h.show(t);
        int madeBefore = r->made;
        c.change(*r, *t);
        h.settle();
        expectVisibleRowsRight(*t, *r);
        for (std::size_t i = 0; i < c.firstTexts.size(); ++i) {
            EXPECT_EQ(t->cellForRowAtIndexPath({0, static_cast<long>(i)})->textLabel()->text(),
                      c.firstTexts[i]);
        }
        EXPECT_EQ(t->numberOfRowsInSection(0), static_cast<long>(r->sections[0].size()));
        // One extra cell at most, even when the change reloads everything.
        EXPECT_LE(r->made, madeBefore + 1);
    }
}

// Selecting row 5 and inserting at the top moves the selection to row 6, together with the cell's
// selected state. Deleting that row leaves nothing selected.
TEST_F(TableFixture, SelectionFollowsInsertedAndDeletedRows) {
    show(30);
    table->selectRowAtIndexPath(IndexPath{0, 5}, false, TableViewScrollPosition::none);
    rows->sections[0].insert(rows->sections[0].begin(), "new");
    table->insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::none);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 6}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 6})->isSelected());
    rows->sections[0].erase(rows->sections[0].begin() + 6);
    table->deleteRowsAtIndexPaths({{0, 6}}, TableViewRowAnimation::none);
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

// 100 rows give 4400 points. Row 50 spans 2200 to 2244. Top puts 2200 at the top. Middle centres
// 2222 in the 440-point view. Bottom puts 2244 at the bottom. none moves only if the row is not in
// full view, going to whichever edge is nearer. Results are clamped to 0..3960. A top inset of 64
// moves the offset up by 64, and a bottom inset of 50 moves it down by 50.
TEST_F(TableFixture, ScrollToRowPlacesTheRowAtThePosition) {
    show(100);  // 4400 points of rows in a 440-point table
    struct Case {
        long row;
        TableViewScrollPosition position;
        EdgeInsets inset;
        double start;
        double expected;
    };
    const Case cases[] = {
        {50, TableViewScrollPosition::top, {}, 0, 2200},
        {50, TableViewScrollPosition::middle, {}, 0, 2200 + 22 - 220},
        {50, TableViewScrollPosition::bottom, {}, 0, 2244 - 440},
        {5, TableViewScrollPosition::none, {}, 100, 100},        // already in full view
        {50, TableViewScrollPosition::none, {}, 0, 2244 - 440},  // below: to the bottom
        {1, TableViewScrollPosition::none, {}, 200, 44},         // above: to the top
        {0, TableViewScrollPosition::bottom, {}, 500, 0},        // clamped at the top
        {99, TableViewScrollPosition::top, {}, 0, 4400 - 440},   // clamped at the end
        {50, TableViewScrollPosition::top, {64, 0, 0, 0}, 0, 2200 - 64},
        {50, TableViewScrollPosition::bottom, {0, 0, 50, 0}, 0, 2244 - 440 + 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " position " << static_cast<int>(c.position));
        // Every case sets its inset, empty ones too, so no inset carries into the next case.
        table->setContentInset(c.inset);
        table->setContentOffset({0, c.start});
        table->scrollToRowAtIndexPath({0, c.row}, c.position, false);
        EXPECT_DOUBLE_EQ(table->contentOffset().y, c.expected);
        expectVisibleRowsRight(*table, *rows);
    }
}

// Shrinking the table with nothing focused leaves the offset alone. With a field in row 8 focused,
// shrinking to 220 scrolls row 8's bottom (9 × 44 = 396) to the new bottom: 396 − 220 = 176. The
// same cell and focus are kept.
TEST_F(TableFixture, ShrinkingKeepsTheRowBeingEditedInViewAndItsFocus) {
    show(20);
    harness.settle();
    // Shrinking with nothing edited moves nothing.
    table->setFrame({0, 0, 390, 300});
    harness.settle();
    EXPECT_EQ(table->contentOffset().y, 0);
    table->setFrame({0, 0, 390, 440});
    harness.settle();

    auto cell = table->cellForRowAtIndexPath({0, 8});
    ASSERT_TRUE(cell);
    auto field = std::make_shared<TextField>(Rect{0, 0, 200, 30});
    cell->contentView()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    // As a keyboard would: the table loses its lower half.
    table->setFrame({0, 0, 390, 220});
    harness.settle();
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 8}), cell);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 9 * 44 - 220);
    expectVisibleRowsRight(*table, *rows);
    // Focus is given up so it does not outlast the test.
    field->resignFirstResponder();
}

// Ends replaces the fixture's rows and counts scrollViewDidEndScrollingAnimation; reloadData makes
// the table use it. The animated scroll to row 50 starts at 0, is in between after 0.1 s, reaches
// 2200 by 0.4 s, and ends once.
TEST_F(TableFixture, AnimatedScrollEndsOnTheRunLoop) {
    show(100);
    int ended = 0;
    struct Ends : Rows {
        // Points at the test's local counter, which outlives the table's use of Ends.
        int* ended;
        void scrollViewDidEndScrollingAnimation(ScrollView&) override { ++*ended; }
    };
    auto ends = std::make_shared<Ends>();
    ends->self = ends;
    ends->ended = &ended;
    ends->fill(100);
    ends->attach(*table);
    table->reloadData();
    table->scrollToRowAtIndexPath({0, 50}, TableViewScrollPosition::top, true);
    EXPECT_EQ(table->contentOffset().y, 0);
    harness.advance(0.1);
    EXPECT_GT(table->contentOffset().y, 0);
    EXPECT_LT(table->contentOffset().y, 2200);
    harness.advance(0.3);
    EXPECT_EQ(table->contentOffset().y, 2200);
    EXPECT_EQ(ended, 1);
    expectVisibleRowsRight(*table, *ends);
}

// A tap selects row 3, leaving it selected but not highlighted. Tapping row 5 reports row 3's
// deselection. A 50-point drag selects nothing. A button inside a row takes its own tap.
TEST_F(TableFixture, TapSelectsARowAndADragDoesNot) {
    show(30);
    ASSERT_TRUE(harness.tap(table->cellForRowAtIndexPath({0, 3})));
    EXPECT_EQ(rows->selected, (std::vector<IndexPath>{{0, 3}}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 3})->isHighlighted());

    harness.tap(table->cellForRowAtIndexPath({0, 5}));
    EXPECT_EQ(rows->deselected, (std::vector<IndexPath>{{0, 3}}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 5}));
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 3})->isSelected());

    driver.drag(table, {100, 300}, {100, 250});
    EXPECT_EQ(rows->selected.size(), 2u);

    // A button in a row takes its own tap; the row is not selected.
    auto cell = table->cellForRowAtIndexPath({0, 1});
    auto button = std::make_shared<Button>();
    // The frame lies inside the 390 by 44 cell, so the tap lands in the row.
    button->setFrame({300, 2, 60, 40});
    int pressed = 0;
    button->addAction([&](Control&, const Event*) { ++pressed; }, ControlEvent::touchUpInside);
    cell->contentView()->addSubview(button);
    harness.tap(button);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(rows->selected.size(), 2u);
}

// The list's data is reloaded (an answer arrived) while the finger is on a row: the tap still selects
// the row under it.
TEST_F(TableFixture, ATapOnARowSurvivesAReloadUnderTheFinger) {
    show(30);
    auto cell = table->cellForRowAtIndexPath({0, 4});
    // The cell's centre converted to window coordinates, where the harness touches.
    const Point middle = cell->convertPointTo({cell->bounds().midX(), cell->bounds().midY()}, nullptr);
    auto touch = harness.touchDown(middle);
    table->reloadData();
    harness.touchUp(touch);
    EXPECT_EQ(rows->selected, (std::vector<IndexPath>{{0, 4}}));
}

// A reload under the finger on "Row 4" (the fifth row) that may move the rows: the press survives
// only while the same item is under the finger, whether the table selects the row or the row's cell
// takes the tap itself; otherwise it is cancelled, and the release opens nothing.
TEST_F(TableFixture, APressSurvivesAReloadOnlyWhileTheSameItemIsUnderTheFinger) {
    using Items = std::vector<std::string>;
    // Returns a copy of the rows with one item moved from one index to another.
    auto moved = [](Items rows, std::size_t from, std::size_t to) {
        auto item = rows[from];
        rows.erase(rows.begin() + static_cast<long>(from));
        rows.insert(rows.begin() + static_cast<long>(to), item);
        return rows;
    };
    struct Case {
        const char* what;
        std::function<Items(Items)> reload;
        bool tellsItems;
        bool kept;
    };
    // Row 4 is pressed. Moving item 12 to the top puts Row 3 at index 4, and moving Row 4 itself
    // also changes the item there, so neither case keeps the press. Moving item 20 to index 5
    // leaves Row 4 at index 4, so the press is kept. With no item identifiers, there is nothing to
    // match, so the press is not kept even with identical rows.
    const Case cases[] = {
        {"the same rows", [](Items r) { return r; }, true, true},
        {"an item from below moves to the top, the pressed one slides down",
         [&](Items r) { return moved(r, 12, 0); }, true, false},
        {"the pressed item moves to the top", [&](Items r) { return moved(r, 4, 0); }, true, false},
        {"rows below the pressed one move", [&](Items r) { return moved(r, 20, 5); }, true, true},
        {"a list that does not tell its items, the same rows", [](Items r) { return r; }, false, false},
    };
    // Each case is tried with the table selecting the row and with the cell's own recogniser
    // taking the tap.
    for (const bool cellsTakeTaps : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (cellsTakeTaps ? ", the cell takes the tap" : ""));
            // Fresh rows and table replace the fixture's members, so show attaches the new pair.
            rows = makeRows();
            rows->tellsItems = c.tellsItems;
            rows->cellsTakeTaps = cellsTakeTaps;
            table = std::make_shared<TableView>(Rect{0, 0, 390, 440});
            show(30);
            auto cell = table->cellForRowAtIndexPath({0, 4});
            ASSERT_EQ(cell->textLabel()->text(), "Row 4");
            auto touch = harness.touchDown(cell->convertPointTo({100, 22}, nullptr));
            // The press highlights the row before the reload.
            ASSERT_TRUE(cell->isHighlighted());
            rows->sections[0] = c.reload(rows->sections[0]);
            table->reloadData();
            // The cell now at index 4; its highlight shows whether the press carried over.
            auto under = table->cellForRowAtIndexPath({0, 4});
            ASSERT_TRUE(under);
            EXPECT_EQ(under->isHighlighted(), c.kept);
            harness.touchUp(touch);
            harness.settle();
            if (cellsTakeTaps) {
                EXPECT_EQ(rows->tappedCells, c.kept ? Items{"Row 4"} : Items{});
            } else {
                EXPECT_EQ(rows->selected,
                          c.kept ? std::vector<IndexPath>({{0, 4}}) : std::vector<IndexPath>());
            }
        }
    }
}

// One drag crosses the pull distance, goes back and crosses it again, but fires once. After
// release the offset rests at minus the control's height. A drag while refreshing fires nothing.
// endRefreshing returns the offset to 0 immediately. A long pull then fires again, and a 100-point
// pull fires nothing.
TEST_F(TableFixture, RefreshControlFiresOncePerDrag) {
    show(30);
    auto refresh = std::make_shared<RefreshControl>();
    int fired = 0;
    refresh->addAction([&](Control&, const Event*) { ++fired; }, ControlEvent::valueChanged);
    table->addSubview(refresh);
    ASSERT_EQ(table->refreshControl(), refresh);
    harness.settle();

    // Past the pull distance, back, and past it again in one drag.
    auto touch = harness.touchDown({200, 100});
    // Virtual time passes between moves, so the drag unfolds over time instead of in one jump.
    for (double y : {150.0, 300.0, 400.0, 150.0, 420.0}) {
        harness.advance(0.05);
        harness.touchMove(touch, {200, y});
    }
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(refresh->isRefreshing());
    // The finger is held still before lift, so no fling follows the release.
    harness.advance(0.2);
    harness.touchMove(touch, {200, 420});
    harness.touchUp(touch);
    harness.advance(1);
    // The spinner stays in view above the rows.
    EXPECT_EQ(table->contentOffset().y, -RefreshControl::height);

    driver.drag(table, {200, 100}, {200, 500});
    harness.advance(1);
    EXPECT_EQ(fired, 1);  // already refreshing

    refresh->endRefreshing();
    // Checked with no advance, so endRefreshing resets the offset at once.
    EXPECT_EQ(table->contentOffset().y, 0);
    driver.drag(table, {200, 100}, {200, 500});
    EXPECT_EQ(fired, 2);
    // A short pull starts nothing.
    refresh->endRefreshing();
    harness.advance(1);
    driver.drag(table, {200, 100}, {200, 200});
    EXPECT_EQ(fired, 2);
}

// 20 rows give 880 points of content, a maximum offset of 440. The willDisplay rule asks once for
// the last row. The scroll rule counts one pull more than 5 points past the end. Each rule is
// re-armed only when its flag is reset after the new page arrives.
TEST_F(TableFixture, LoadingMoreAtTheEndFiresOncePerDrag) {
    show(20);
    // The older lists' rule: the last row coming into view asks for the next page, and nothing more
    // is asked until the page has arrived.
    int pages = 0;
    bool loading = false;
    rows->onWillDisplay = [&](const IndexPath& path) {
        if (!loading && path.row == static_cast<long>(rows->sections[0].size()) - 1) {
            loading = true;
            ++pages;
        }
    };
    // The chat room's rule: a pull of more than 5 points past the end, while not already loading.
    int pulls = 0;
    bool pulling = false;
    double furthest = 0;
    rows->onScroll = [&](ScrollView& view) {
        // Positive once the offset passes its maximum, that is, while bouncing beyond the end.
        double beyond = view.contentOffset().y - (view.contentSize().height - view.bounds().height());
        furthest = std::max(furthest, beyond);
        if (!pulling && beyond > 5) {
            pulling = true;
            ++pulls;
        }
    };

    // A 380-point upward drag released while moving, so the list flings toward the end.
    driver.drag(table, {200, 400}, {200, 20});
    harness.advance(2);
    EXPECT_EQ(pages, 1);  // the last row came into view while the list slowed down
    for (int i = 0; i < 3; ++i) {
        driver.drag(table, {200, 400}, {200, 20});
        harness.advance(2);
    }
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(pulls, 1);
    EXPECT_GT(furthest, 5);
    // The content bounced back to its end.
    EXPECT_EQ(table->contentOffset().y, 880 - 440);

    // The page arrives.
    for (int i = 20; i < 40; ++i) {
        // Twenty more rows double the content to 1760 points, and the maximum offset becomes 1320.
        rows->sections[0].push_back("Row " + std::to_string(i));
    }
    table->reloadData();
    // Flags are reset only after the reload, as the page's arrival would do.
    loading = false;
    pulling = false;
    // Four more flings reach the new end, showing its last row and pulling past it once.
    for (int i = 0; i < 4; ++i) {
        driver.drag(table, {200, 400}, {200, 20});
        harness.advance(2);
    }
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(pulls, 2);
    expectVisibleRowsRight(*table, *rows);
}

// Grouped style with a 100-point table header. Section 0 has a 38-point header at 100, rows at 138
// and 182, and an 18-point footer at 226. Section 1's header runs from 244 to 282, its row from
// 282 to 326, and its footer ends at 344. A point at y 120 hits a header, not a row.
TEST_F(TableFixture, SectionsHeadersFootersAndTableHeaderView) {
    struct Titled : Rows {
        // Every section gets a title, which gives each grouped section the titled header height.
        std::optional<std::string> titleForHeaderInSection(TableView&, long section) override {
            return "Section " + std::to_string(section);
        }
    };
    auto titled = std::make_shared<Titled>();
    titled->self = titled;
    titled->sections = {{"a", "b"}, {"c"}};
    auto grouped = std::make_shared<TableView>(Rect{0, 0, 390, 440}, TableViewStyle::grouped);
    auto header = std::make_shared<View>(Rect{0, 0, 390, 100});
    // The header view is set before attach and show, so row layout starts below its 100 points.
    grouped->setTableHeaderView(header);
    titled->attach(*grouped);
    harness.show(grouped);

    // Titled grouped sections: 38 above, 18 below.
    EXPECT_EQ(grouped->rectForHeaderInSection(0), (Rect{0, 100, 390, 38}));
    EXPECT_EQ(grouped->rectForRowAtIndexPath({0, 1}), (Rect{0, 182, 390, 44}));
    EXPECT_EQ(grouped->rectForFooterInSection(0), (Rect{0, 226, 390, 18}));
    EXPECT_EQ(grouped->rectForRowAtIndexPath({1, 0}), (Rect{0, 282, 390, 44}));
    EXPECT_EQ(grouped->contentSize().height, 344);
    EXPECT_TRUE(harness.findByText("Section 1"));
    EXPECT_EQ(header->frame(), (Rect{0, 0, 390, 100}));
    EXPECT_FALSE(grouped->indexPathForRowAtPoint({10, 120}));
    EXPECT_EQ(grouped->indexPathForRowAtPoint({10, 300}), (IndexPath{1, 0}));
}
