/*
 * Tests the collection view and its flow layout with one object, Items, that is both the data
 * source and the flow-layout delegate. Items holds the texts per section and optional per-item and
 * per-section sizes, and records selections and cell taps; makeCollection wires it to a view with
 * the cell and supplementary classes registered. The tests check frames and content sizes derived
 * from spacing and insets, and that rectangle queries match per-item frames on large grids. They
 * also check that cells are built only for visible items and reused, that a press survives a
 * reload only while the same item stays under it, and that a custom layout's attributes are used.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/CollectionView.h"
#include "platform/uikit/CollectionViewDelegateFlowLayout.h"
#include "platform/uikit/CollectionViewFlowLayout.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "tests/support/Harness.h"
#include "tests/support/ScrollDriver.h"

using namespace ui;
using ui::test::Harness;

namespace {

// Counts constructions in a static, so tests can bound how many cells were ever built and thereby
// show that cells are reused.
class TextCell : public CollectionViewCell {
  public:
    static inline int made = 0;
    TextCell() {
        ++made;
        label = std::make_shared<Label>();
        contentView()->addSubview(label);
    }
    std::shared_ptr<Label> label;
};

class Items : public CollectionViewDataSource, public CollectionViewDelegateFlowLayout {
  public:
    // Starts with one empty section; fill replaces it with a single section of count items named
    // "Item 0" onward.
    std::vector<std::vector<std::string>> sections{{}};
    std::map<IndexPath, Size> sizes;
    std::optional<Size> common;  // every item's size, when set
    std::vector<IndexPath> selected;
    // Whether the items tell who they are (by their texts).
    bool tellsItems = true;
    // Cells that act on a tap by a recogniser of their own, as picture and emoticon cells do; the
    // texts of the cells so tapped.
    bool cellsTakeTaps = false;
    std::vector<std::string> tappedCells;

    void fill(int count) {
        sections.assign(1, {});
        for (int i = 0; i < count; ++i) {
            sections[0].push_back("Item " + std::to_string(i));
        }
    }
    long numberOfSectionsInCollectionView(CollectionView&) override {
        return static_cast<long>(sections.size());
    }
    long numberOfItemsInSection(CollectionView&, long s) override {
        return static_cast<long>(sections[static_cast<std::size_t>(s)].size());
    }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& view,
                                                               const IndexPath& path) override {
        auto cell = view.dequeueReusableCell<TextCell>("item", path);
        cell->label->setText(text(path));
        // Reused cells come back with their recogniser, so one is added only to a cell that has
        // none; otherwise a recycled cell would record each tap once per recogniser.
        if (cellsTakeTaps && cell->gestureRecognizers().empty()) {
            // Held weakly because the cell keeps its recognisers, which keep this closure; a
            // strong pointer would make the cell own itself.
            std::weak_ptr<TextCell> weak = cell;
            cell->addGestureRecognizer(
                std::make_shared<TapGestureRecognizer>([this, weak](GestureRecognizer&) {
                    if (auto tapped = weak.lock()) {
                        tappedCells.push_back(tapped->label->text());
                    }
                }));
        }
        return cell;
    }
    std::optional<std::string> itemIdentifierForItemAtIndexPath(CollectionView&,
                                                                const IndexPath& path) override {
        // With tellsItems false the view gets no identifier, so it cannot tell whether a reload
        // kept the same item at a path.
        return tellsItems ? std::optional(text(path)) : std::nullopt;
    }
    const std::string& text(const IndexPath& path) const {
        // Indexes without checks: the path must name an existing item.
        return sections[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.row)];
    }
    std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(
        CollectionView& view, const std::string& kind, const IndexPath& path) override {
        return view.dequeueReusableSupplementaryViewOfKind(kind, "supplement", path);
    }
    std::optional<Size> sizeForItemAtIndexPath(CollectionView&, CollectionViewFlowLayout&,
                                               const IndexPath& p) override {
        auto it = sizes.find(p);
        // No entry means no per-item size, and the layout then uses its configured item size.
        return it == sizes.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<Size> sizeForItemsInSection(CollectionView&, CollectionViewFlowLayout&, long) override {
        return common;
    }
    void didSelectItemAtIndexPath(CollectionView&, const IndexPath& path) override {
        selected.push_back(path);
    }
};

std::shared_ptr<CollectionView> makeCollection(const Rect& frame,
                                               std::shared_ptr<CollectionViewLayout> layout,
                                               const std::shared_ptr<Items>& items) {
    auto view = std::make_shared<CollectionView>(frame, std::move(layout));
    view->registerClass<TextCell>("item");
    // Headers and footers share the "supplement" identifier under different kinds.
    view->registerClass<CollectionReusableView>(CollectionView::elementKindSectionHeader, "supplement");
    view->registerClass<CollectionReusableView>(CollectionView::elementKindSectionFooter, "supplement");
    view->setDataSource(items);
    view->setDelegate(items);
    return view;
}

// Checks that every visible cell shows its own item's text and sits exactly on the frame the
// layout reports; at least one item must be visible.
void expectVisibleItemsRight(CollectionView& view, const Items& items) {
    ASSERT_FALSE(view.indexPathsForVisibleItems().empty());
    for (auto& path : view.indexPathsForVisibleItems()) {
        auto cell = std::dynamic_pointer_cast<TextCell>(view.cellForItemAtIndexPath(path));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->label->text(),
                  items.sections[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.row)]);
        EXPECT_EQ(cell->frame(), view.layoutAttributesForItemAtIndexPath(path)->frame);
    }
}

}  // namespace

TEST(CollectionViewFlowLayout, PlacesItemsInLinesWithSpacingAndInsets) {
    // Worked for the first case: the inner width is 330 - 2 x 15 = 300. Three 90-point items need
    // 290 with minimum spacing and four need 390, so a line holds three, and the spare 30 is
    // shared by two gaps, giving x = 15, 120, 225. Lines step by 40 + 5. The lone last item is
    // centred at (330 - 90) / 2 = 120, and the height is 10 + 3 x 40 + 2 x 5 + 10 = 150.
    struct Case {
        const char* name;
        // Horizontally, the 180 points between the top and bottom insets hold three 40-point items
        // (four need 190), spread to y = 10, 80, 150. The next column starts at 15 + 90 + 5 = 110,
        // making the content 215 wide.
        CollectionViewScrollDirection direction;
        // A 30-high header moves the first line to 30 + 10 = 40, and a last line of two items
        // stays at the left inset with 10-point spacing (x = 15 and 115) rather than being
        // centred.
        Size header;
        // With mixed sizes, 140 + 10 + 140 fits in 300 but a further 290 does not. The spare 20
        // goes to the one gap (x = 175), the 40-high item is centred in the 60-high line (y = 20),
        // and the 290-wide lone item is centred at x = 20.
        std::map<IndexPath, Size> sizes;
        int count;
        std::vector<Rect> frames;
        Size content;
    };
    // A 330 x 200 view; insets 10 top and bottom, 15 left and right; items 90 x 40; spacing 10
    // between items and 5 between lines.
    const Case cases[] = {
        {"vertical: full lines spread, a lone last item centred",
         CollectionViewScrollDirection::vertical,
         {},
         {},
         7,
         {{15, 10, 90, 40},
          {120, 10, 90, 40},
          {225, 10, 90, 40},
          {15, 55, 90, 40},
          {120, 55, 90, 40},
          {225, 55, 90, 40},
          {120, 100, 90, 40}},
         {330, 150}},
        {"vertical with a header: the last line keeps the minimum spacing",
         CollectionViewScrollDirection::vertical,
         {0, 30},
         {},
         5,
         {{15, 40, 90, 40}, {120, 40, 90, 40}, {225, 40, 90, 40}, {15, 85, 90, 40}, {115, 85, 90, 40}},
         {330, 135}},
        {"per-item sizes from the delegate, centred across the line",
         CollectionViewScrollDirection::vertical,
         {},
         {{{0, 0}, {140, 60}}, {{0, 1}, {140, 40}}, {{0, 2}, {290, 40}}},
         3,
         {{15, 10, 140, 60}, {175, 20, 140, 40}, {20, 75, 290, 40}},
         {330, 125}},
        {"horizontal: lines are columns",
         CollectionViewScrollDirection::horizontal,
         {},
         {},
         5,
         {{15, 10, 90, 40}, {15, 80, 90, 40}, {15, 150, 90, 40}, {110, 10, 90, 40}, {110, 60, 90, 40}},
         {215, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness;
        auto items = std::make_shared<Items>();
        items->fill(c.count);
        items->sizes = c.sizes;
        auto layout = std::make_shared<CollectionViewFlowLayout>();
        layout->setItemSize({90, 40});
        layout->setMinimumInteritemSpacing(10);
        layout->setMinimumLineSpacing(5);
        layout->setSectionInset({10, 15, 10, 15});
        layout->setScrollDirection(c.direction);
        layout->setHeaderReferenceSize(c.header);
        auto view = makeCollection({0, 0, 330, 200}, layout, items);
        harness.show(view);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_EQ(view->layoutAttributesForItemAtIndexPath({0, static_cast<long>(i)})->frame, c.frames[i])
                << i;
        }
        EXPECT_EQ(view->contentSize(), c.content);
        if (c.header.height > 0) {
            auto header =
                view->supplementaryViewForElementKind(CollectionView::elementKindSectionHeader, {0, 0});
            ASSERT_TRUE(header);
            // The header spans the full view width, ignoring the section's left and right insets.
            EXPECT_EQ(header->frame(), (Rect{0, 0, 330, 30}));
        }
        expectVisibleItemsRight(*view, *items);
    }
}

// Large grids: the items a rectangle meets are exactly those whose own frames meet it, wherever the
// rectangle is, for items of one size (placed arithmetically) and of mixed sizes.
TEST(CollectionViewFlowLayout, ARectangleMeetsTheItemsWhoseFramesMeetIt) {
    struct Case {
        const char* name;
        CollectionViewScrollDirection direction;
        bool mixed;
    };
    const Case cases[] = {
        {"one size, vertical", CollectionViewScrollDirection::vertical, false},
        {"one size, horizontal", CollectionViewScrollDirection::horizontal, false},
        {"mixed sizes, vertical", CollectionViewScrollDirection::vertical, true},
    };
    constexpr int count = 5000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness;
        auto items = std::make_shared<Items>();
        items->fill(count);
        if (c.mixed) {
            // Every seventh item is 150 x 70, so lines differ in item count and height.
            for (long i = 0; i < count; i += 7) {
                items->sizes[{0, i}] = {150, 70};
            }
        }
        auto layout = std::make_shared<CollectionViewFlowLayout>();
        layout->setItemSize({90, 40});
        layout->setMinimumInteritemSpacing(10);
        layout->setMinimumLineSpacing(5);
        layout->setSectionInset({10, 15, 10, 15});
        // The header is 30 and the footer 20 long in the scroll direction, which the supplement
        // count below relies on.
        layout->setHeaderReferenceSize({30, 30});
        layout->setFooterReferenceSize({20, 20});
        layout->setScrollDirection(c.direction);
        auto view = makeCollection({0, 0, 330, 200}, layout, items);
        harness.show(view);
        std::vector<Rect> frames;
        // Reference frames come from per-item queries, which the rectangle query must match
        // exactly.
        for (long i = 0; i < count; ++i) {
            frames.push_back(view->layoutAttributesForItemAtIndexPath({0, i})->frame);
        }
        const bool vertical = c.direction == CollectionViewScrollDirection::vertical;
        const double length = vertical ? view->contentSize().height : view->contentSize().width;
        // The offsets include one before the content, one inside the header, a fractional one and
        // several near the end, so the windows cross the header and footer boundaries.
        for (double at : {-50.0, 0.0, 37.5, 1234.0, length / 2, length - 150, length - 10}) {
            // Each window is 160 long along the scroll direction and spans the whole view across
            // it.
            const Rect rect = vertical ? Rect{0, at, 330, 160} : Rect{at, 0, 160, 200};
            std::vector<long> expected;
            for (long i = 0; i < count; ++i) {
                if (frames[static_cast<std::size_t>(i)].intersects(rect)) {
                    expected.push_back(i);
                }
            }
            std::vector<long> found;
            int supplements = 0;
            for (auto& a : layout->layoutAttributesForElementsInRect(rect)) {
                if (a->representedElementCategory == CollectionElementCategory::cell) {
                    found.push_back(a->indexPath.row);
                    EXPECT_EQ(a->frame, frames[static_cast<std::size_t>(a->indexPath.row)]);
                } else {
                    ++supplements;
                }
            }
            // Comparing the vectors also requires the cells to come back in increasing item order.
            EXPECT_EQ(found, expected) << at;
            // The header counts when the window starts before 30, and the footer when the window's
            // far edge passes length - 20; at -50 the window ends at 110, so only the header is
            // met.
            EXPECT_EQ(supplements, (at < 30 ? 1 : 0) + (at + 160 > length - 20 ? 1 : 0)) << at;
        }
    }
}

TEST(CollectionViewFlowLayout, AGridOfOneSizeIsPlacedLineByLine) {
    Harness harness;
    auto items = std::make_shared<Items>();
    items->fill(10000);
    // The section's size stands for every item: no item is asked its own.
    items->common = Size{110, 50};
    // Item 3 is still expected to be 110 x 50 below, so this per-item size must lose to the
    // section size.
    items->sizes[{0, 3}] = {10, 10};
    auto layout = std::make_shared<CollectionViewFlowLayout>();
    layout->setItemSize({90, 40});
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(0);
    auto view = makeCollection({0, 0, 330, 400}, layout, items);
    harness.show(view);
    // Three 110-wide items fill 330 exactly with no spacing, so 10000 items need ceil(10000 / 3) =
    // 3334 lines of 50.
    EXPECT_EQ(view->contentSize(), (Size{330, 3334 * 50}));
    EXPECT_EQ(view->layoutAttributesForItemAtIndexPath({0, 3})->frame, (Rect{0, 50, 110, 50}));
    EXPECT_EQ(view->layoutAttributesForItemAtIndexPath({0, 7001})->frame, (Rect{220, 2333 * 50, 110, 50}));
    // The last line holds one item, centred.
    EXPECT_EQ(view->layoutAttributesForItemAtIndexPath({0, 9999})->frame, (Rect{110, 3333 * 50, 110, 50}));
    // One past the last item has no attributes.
    EXPECT_FALSE(view->layoutAttributesForItemAtIndexPath({0, 10000}));
    // The 400-high view now shows y from 166300 to 166700, the end of the content.
    view->setContentOffset({0, 3333 * 50 - 350});
    harness.settle();
    expectVisibleItemsRight(*view, *items);
    EXPECT_EQ(view->indexPathsForVisibleItems().size(), 22u);
}

TEST(CollectionView, BuildsOnlyVisibleCellsReusesThemAndSelectsByTap) {
    Harness harness;
    TextCell::made = 0;
    auto items = std::make_shared<Items>();
    items->fill(3000);
    auto layout = std::make_shared<CollectionViewFlowLayout>();
    layout->setItemSize({100, 100});
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(0);
    auto view = makeCollection({0, 0, 300, 400}, layout, items);
    harness.show(view);
    // Three 100-wide items per line and four 100-high lines in a 400-high view make 12 cells on
    // the first show.
    EXPECT_EQ(TextCell::made, 12);
    // At offsets that are not multiples of 100, five lines show, which 15 cells cover; staying at
    // or below 15 after 200 steps shows that cells are reused.
    for (int step = 1; step <= 200; ++step) {
        view->setContentOffset({0, step * 25.0});
        harness.settle();
    }
    EXPECT_LE(TextCell::made, 15);
    expectVisibleItemsRight(*view, *items);

    view->scrollToItemAtIndexPath({0, 2000}, CollectionViewScrollPosition::top, false);
    EXPECT_EQ(view->contentOffset().y, 666 * 100);
    view->scrollToItemAtIndexPath({0, 2000}, CollectionViewScrollPosition::centeredVertically, false);
    // Centring puts the item's middle, 66650, at the middle of the 400-high view: 66650 - 200.
    EXPECT_EQ(view->contentOffset().y, 666 * 100 + 50 - 200);
    harness.settle();
    expectVisibleItemsRight(*view, *items);

    harness.tap(view->cellForItemAtIndexPath({0, 2000}));
    EXPECT_EQ(items->selected, (std::vector<IndexPath>{{0, 2000}}));
    EXPECT_TRUE(view->cellForItemAtIndexPath({0, 2000})->isSelected());

    // Deleting and inserting keeps the texts in their places.
    items->sections[0].erase(items->sections[0].begin() + 1999);
    // Removing index 1999 and inserting at 1998 returns the old item 2000 to index 2000, so its
    // selection keeps its path. The model is edited before the view is told of the same changes in
    // one batch.
    items->sections[0].insert(items->sections[0].begin() + 1998, "new");
    view->performBatchUpdates([&] {
        view->deleteItemsAtIndexPaths({{0, 1999}});
        view->insertItemsAtIndexPaths({{0, 1998}});
    });
    harness.settle();
    expectVisibleItemsRight(*view, *items);
    EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 2000}}));
    // The updates build no cells beyond the 15 already made.
    EXPECT_LE(TextCell::made, 15);
}

// A reload under the finger on "Item 4" (second line, middle) that may move the items: the press
// survives only while the same item is under the finger, whether the view selects the item or the
// item's cell takes the tap itself; otherwise it is cancelled, and the release acts on nothing.
TEST(CollectionView, APressSurvivesAReloadOnlyWhileTheSameItemIsUnderTheFinger) {
    using Texts = std::vector<std::string>;
    // Takes the texts by value and returns the moved copy, leaving the caller's vector unchanged.
    auto moved = [](Texts items, std::size_t from, std::size_t to) {
        auto item = items[from];
        items.erase(items.begin() + static_cast<long>(from));
        items.insert(items.begin() + static_cast<long>(to), item);
        return items;
    };
    struct Case {
        const char* what;
        std::function<Texts(Texts)> reload;
        bool tellsItems;
        bool kept;
    };
    // Moving item 12 to the front shifts items 0 to 11 on by one, so "Item 3" lands at index 4.
    // Moving item 4 itself to the front also puts "Item 3" there. Moving item 20 to index 5 leaves
    // indices 0 to 4 alone.
    const Case cases[] = {
        {"the same items", [](Texts t) { return t; }, true, true},
        {"an item from below moves to the front, the pressed one moves on",
         [&](Texts t) { return moved(t, 12, 0); }, true, false},
        {"the pressed item moves to the front", [&](Texts t) { return moved(t, 4, 0); }, true, false},
        {"items after the pressed one move", [&](Texts t) { return moved(t, 20, 5); }, true, true},
        {"a view that does not tell its items, the same items", [](Texts t) { return t; }, false, false},
    };
    // One harness serves all ten runs, so each view is removed at the end before the next is
    // shown.
    Harness harness;
    for (const bool cellsTakeTaps : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (cellsTakeTaps ? ", the cell takes the tap" : ""));
            auto items = std::make_shared<Items>();
            // Thirty 100 x 100 items in a 300 x 400 view: three per line, with item 4 in the
            // middle of the second line.
            items->fill(30);
            items->tellsItems = c.tellsItems;
            items->cellsTakeTaps = cellsTakeTaps;
            auto layout = std::make_shared<CollectionViewFlowLayout>();
            layout->setItemSize({100, 100});
            layout->setMinimumInteritemSpacing(0);
            layout->setMinimumLineSpacing(0);
            auto view = makeCollection({0, 0, 300, 400}, layout, items);
            harness.show(view);
            auto cell = std::dynamic_pointer_cast<TextCell>(view->cellForItemAtIndexPath({0, 4}));
            ASSERT_EQ(cell->label->text(), "Item 4");
            // Presses the cell's centre, converted out of the cell's own coordinates; the cell
            // must be highlighted before the reload.
            auto touch = harness.touchDown(cell->convertPointTo({50, 50}, nullptr));
            ASSERT_TRUE(cell->isHighlighted());
            items->sections[0] = c.reload(items->sections[0]);
            view->reloadData();
            // The cell now at index 4 stays highlighted only when the press was kept.
            auto under = view->cellForItemAtIndexPath({0, 4});
            ASSERT_TRUE(under);
            EXPECT_EQ(under->isHighlighted(), c.kept);
            harness.touchUp(touch);
            harness.settle();
            if (cellsTakeTaps) {
                // Which outcome is checked depends on whether the cell's own recogniser or the
                // view's selection takes the tap in this run.
                EXPECT_EQ(items->tappedCells, c.kept ? Texts{"Item 4"} : Texts{});
            } else {
                EXPECT_EQ(items->selected,
                          c.kept ? std::vector<IndexPath>({{0, 4}}) : std::vector<IndexPath>());
            }
            view->removeFromSuperview();
        }
    }
}

namespace {

// Item i on a diagonal, 40 x 40 every 50 points, under a header; it counts its preparations and
// wants a new one on every scroll.
class DiagonalLayout : public CollectionViewLayout {
  public:
    int prepared = 0;
    bool invalidateOnScroll = false;
    std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> all;

    // Rebuilds all from scratch on each call: the header first, then item i at (50i, 20 + 50i), so
    // item i is all[i + 1].
    void prepareLayout() override {
        ++prepared;
        all.clear();
        auto header = CollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(
            CollectionView::elementKindSectionHeader, {0, 0});
        header->frame = {0, 0, 500, 20};
        all.push_back(header);
        for (long i = 0; i < collectionView()->numberOfItemsInSection(0); ++i) {
            auto a = CollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath({0, i});
            a->frame = {i * 50.0, 20 + i * 50.0, 40, 40};
            all.push_back(a);
        }
    }
    Size collectionViewContentSize() const override {
        // all holds the header plus one entry per item, so 100 items give a 5000 x 5020 content
        // size.
        return {50.0 * static_cast<double>(all.size() - 1), 20 + 50.0 * static_cast<double>(all.size() - 1)};
    }
    std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> layoutAttributesForElementsInRect(
        const Rect& rect) const override {
        std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> found;
        for (auto& a : all) {
            if (a->frame.intersects(rect)) {
                found.push_back(a);
            }
        }
        return found;
    }
    std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& path) const override {
        // Skips the header entry; a row past the last item gives null.
        return path.row + 1 < static_cast<long>(all.size()) ? all[static_cast<std::size_t>(path.row) + 1]
                                                            : nullptr;
    }
    // Decides whether a bounds change, scrolling included, makes the layout prepare again.
    bool shouldInvalidateLayoutForBoundsChange(const Rect&) const override { return invalidateOnScroll; }
};

}  // namespace

TEST(CollectionView, UsesTheAttributesOfACustomLayout) {
    Harness harness;
    auto items = std::make_shared<Items>();
    items->fill(100);
    auto layout = std::make_shared<DiagonalLayout>();
    auto view = makeCollection({0, 0, 200, 200}, layout, items);
    harness.show(view);

    // Showing the view prepares the layout once.
    EXPECT_EQ(layout->prepared, 1);
    EXPECT_EQ(view->contentSize(), (Size{5000, 5020}));
    // Items 0..3 meet the 200 x 200 bounds (item 3 spans 150..190 across, 170..210 down).
    EXPECT_EQ(view->indexPathsForVisibleItems(), (std::vector<IndexPath>{{0, 0}, {0, 1}, {0, 2}, {0, 3}}));
    EXPECT_EQ(view->cellForItemAtIndexPath({0, 2})->frame(), (Rect{100, 120, 40, 40}));
    ASSERT_TRUE(view->supplementaryViewForElementKind(CollectionView::elementKindSectionHeader, {0, 0}));
    // (110, 130) lies in item 2's square, 100..140 across and 120..160 down; (145, 130) falls in
    // the gap between items 2 and 3.
    EXPECT_EQ(view->indexPathForItemAtPoint({110, 130}), (IndexPath{0, 2}));
    EXPECT_FALSE(view->indexPathForItemAtPoint({145, 130}));

    view->setContentOffset({1000, 1000});
    harness.settle();
    // With invalidateOnScroll false, scrolling does not prepare the layout again; the header at
    // 0..20 is now off screen.
    EXPECT_EQ(layout->prepared, 1);
    EXPECT_FALSE(view->supplementaryViewForElementKind(CollectionView::elementKindSectionHeader, {0, 0}));
    expectVisibleItemsRight(*view, *items);
    // Item 19 ends at x = 990, before the 1000 edge, so item 20 (1000..1040) is the first visible
    // item.
    EXPECT_EQ(view->indexPathsForVisibleItems().front(), (IndexPath{0, 20}));

    layout->invalidateOnScroll = true;
    view->setContentOffset({1000, 1100});
    // The offset change prepares the layout at once, before any settle.
    EXPECT_EQ(layout->prepared, 2);
    view->setFrame({0, 0, 250, 200});
    harness.settle();
    EXPECT_EQ(layout->prepared, 3);  // a new size always asks again
    layout->invalidateLayout();
    harness.settle();
    // An explicit invalidation prepares the layout again on the next settle.
    EXPECT_EQ(layout->prepared, 4);
}
