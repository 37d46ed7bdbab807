/*
 * Tests the waterfall collection layout, PinterestStyleViewLayout, and the two bottom-sheet
 * layouts with the drag rule that picks between them. WaterfallTest::build passes item sizes
 * through Items, which is both data source and layout delegate, and calls prepareLayout directly
 * so frames can be read without drawing. Each item is scaled to its column width, keeping its
 * width-to-height ratio. SheetPanelTest presents a SheetPanelController whose delegate sets the
 * layout from sheetLayoutAfterDrag after each drag. It then drags the surface with timed touches
 * and measures how much of the screen the surface covers at rest.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frameworks/bottomsheet/SheetPanelController.h"
#include "platform/uikit/CollectionViewCell.h"
#include "platform/uikit/CollectionViewDataSource.h"
#include "tests/app/ui_popups/PopupFixture.h"
#include "ui/views/CustomSheetPanelLayout.h"
#include "ui/views/PinterestStyleViewLayout.h"
#include "ui/views/SheetPanelSupport.h"
#include "ui/views/downSheetPanelLayout.h"

namespace {

// --- the waterfall layout

class Items : public ui::CollectionViewDataSource, public PinterestStyleViewLayoutDelegate {
  public:
    // Each inner vector of sizes is one section, so the section count is the outer size; a section
    // index out of range is not checked.
    long numberOfSectionsInCollectionView(ui::CollectionView&) override {
        return static_cast<long>(sizes.size());
    }
    long numberOfItemsInSection(ui::CollectionView&, long section) override {
        return static_cast<long>(sizes[static_cast<std::size_t>(section)].size());
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& view,
                                                                   const ui::IndexPath& path) override {
        return view.dequeueReusableCellWithReuseIdentifier("cell", path);
    }
    ui::Size sizeForItem(ui::CollectionView&, const ui::IndexPath& path) override {
        return sizes[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.item())];
    }
    std::vector<std::vector<ui::Size>> sizes;
};

class WaterfallTest : public testing::Test {
  protected:
    // Replaces the sizes and builds a new layout and collection view each call; prepareLayout must
    // run before frames are read.
    void build(double width, int columns, std::vector<std::vector<ui::Size>> sizes) {
        items->sizes = std::move(sizes);
        layout = std::make_shared<PinterestStyleViewLayout>();
        layout->portraitColumnCount = columns;
        layout->delegate = items;
        view = std::make_shared<ui::CollectionView>(ui::Rect{0, 0, width, 600}, layout);
        view->registerClass<ui::CollectionViewCell>("cell");
        view->setDataSource(items);
        layout->prepareLayout();
    }
    ui::Rect frameOf(long item, long section = 0) {
        return layout->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(item, section))->frame;
    }
    std::shared_ptr<Items> items = std::make_shared<Items>();
    std::shared_ptr<PinterestStyleViewLayout> layout;
    std::shared_ptr<ui::CollectionView> view;
};

// At width 200 with two columns, each 50 by 50 item scales to 100 by 100: item 0 goes left, item 1
// right and item 2 left again. Section 1 starts at 200, below the lowest column, and its 100 by 50
// items keep that size. Indexes past a section's end, or in a section that does not exist, return
// no attributes.
TEST_F(WaterfallTest, ItemsGoToColumnsInTurnAndSectionsStartBelowTheLowestColumn) {
    build(200, 2, {{{50, 50}, {50, 50}, {50, 50}}, {{100, 50}, {100, 50}}});
    EXPECT_EQ(frameOf(0), (ui::Rect{0, 0, 100, 100}));
    EXPECT_EQ(frameOf(1), (ui::Rect{100, 0, 100, 100}));
    EXPECT_EQ(frameOf(2), (ui::Rect{0, 100, 100, 100}));
    EXPECT_EQ(frameOf(0, 1), (ui::Rect{0, 200, 100, 50}));
    EXPECT_EQ(frameOf(1, 1), (ui::Rect{100, 200, 100, 50}));
    EXPECT_EQ(layout->collectionViewContentSize(), (ui::Size{200, 250}));
    EXPECT_FALSE(layout->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(2, 1)));
    EXPECT_FALSE(layout->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(0, 2)));
}

struct ColumnCase {
    int columns;
    double width;
};

class ColumnWidthTest : public WaterfallTest, public testing::WithParamInterface<ColumnCase> {};

// 375 split two ways is 187.5 and three ways 125; four ways is 93.75, rounded down to 93.5, the
// nearest half point below.
TEST_P(ColumnWidthTest, ColumnsAreRoundedDownToWholePixels) {
    build(375, GetParam().columns, {{{1, 1}}});
    EXPECT_EQ(frameOf(0).size.width, GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(Scale2, ColumnWidthTest,
                         testing::Values(ColumnCase{2, 187.5}, ColumnCase{3, 125}, ColumnCase{4, 93.5}));

TEST_F(WaterfallTest, AZeroWidthItemIsSkippedAndHeightsRoundDown) {
    // The zero-width item has no frame of its own, so only indexes 0 and 1 return attributes. Each
    // 3 by 1 item scaled to the 187.5 column is 62.5 high.
    build(375, 2, {{{0, 80}, {3, 1}, {3, 1}}});
    EXPECT_FALSE(layout->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(2, 0)));
    // Item 1 is the first with a size: column 1; item 2 goes to column 0, which item 0 left at 0.
    EXPECT_EQ(frameOf(0), (ui::Rect{187.5, 0, 187.5, 62.5}));
    EXPECT_EQ(frameOf(1), (ui::Rect{0, 0, 187.5, 62.5}));
}

// Forty-five 100-point items make 4500 points, grouped 20 items to a union rectangle: 2000, 2000
// and the last 500. The query from 150 to 250 touches items 1 and 2. Nothing lies at 4600, past
// the content, and only a width change calls for a new layout.
TEST_F(WaterfallTest, UnionRectanglesAndRectangleQueries) {
    std::vector<ui::Size> many(45, ui::Size{10, 10});
    build(100, 1, {many});
    ASSERT_EQ(layout->unionRects->size(), 3u);
    EXPECT_EQ((*layout->unionRects)[0], (ui::Rect{0, 0, 100, 2000}));
    EXPECT_EQ((*layout->unionRects)[2], (ui::Rect{0, 4000, 100, 500}));
    EXPECT_EQ(layout->layoutAttributesForElementsInRect({0, 150, 100, 100}).size(), 2u);
    EXPECT_TRUE(layout->layoutAttributesForElementsInRect({0, 4600, 100, 100}).empty());
    EXPECT_TRUE(layout->shouldInvalidateLayoutForBoundsChange({0, 0, 120, 600}));
    EXPECT_FALSE(layout->shouldInvalidateLayoutForBoundsChange({0, 50, 100, 900}));
}

TEST_F(WaterfallTest, AHeaderSectionSpansTheWidthAsSupplementaryViews) {
    // Section 0 is the header: its item spans the full 300 width at its own 60-point height and is
    // marked as a section header. The items below use two 150-wide columns starting at 60.
    items->sizes = {{{300, 60}}, {{1, 1}, {1, 1}}};
    layout = std::make_shared<PinterestStyleViewLayout>();
    layout->headerSection = 0;
    layout->delegate = items;
    view = std::make_shared<ui::CollectionView>(ui::Rect{0, 0, 300, 600}, layout);
    view->setDataSource(items);
    layout->prepareLayout();
    auto header = frameOf(0, 0);
    EXPECT_EQ(header, (ui::Rect{0, 0, 300, 60}));
    EXPECT_EQ(
        layout->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(0, 0))->representedElementKind,
        ui::CollectionView::elementKindSectionHeader);
    EXPECT_EQ(frameOf(0, 1), (ui::Rect{0, 60, 150, 150}));
    EXPECT_EQ(frameOf(1, 1), (ui::Rect{150, 60, 150, 150}));
}

// --- the bottom-sheet layouts

TEST(SheetLayouts, EachLayoutHasOneAnchorFromTheBottomEdge) {
    CustomSheetPanelLayout high;
    downSheetPanelLayout low;
    // The high layout rests the surface at 0.9 of the superview's height from the bottom edge and
    // the low one at 0.2, each with a single full-state anchor.
    for (auto [anchors, inset] : {std::pair{high.anchors(), 0.9}, std::pair{low.anchors(), 0.2}}) {
        ASSERT_EQ(anchors.size(), 1u);
        const auto& anchor = anchors.at(SheetPanelState::full);
        EXPECT_EQ(anchor.fractionalInset, inset);
        EXPECT_EQ(anchor.edge, SheetPanelPosition::bottom);
        EXPECT_EQ(anchor.referenceGuide, SheetPanelReferenceGuide::superview);
    }
}

class SheetPanelTest : public popuptest::ScreenFixture {
  protected:
    class Screen : public SheetPanelControllerDelegate {
      public:
        // After every drag the panel takes the layout picked from the release velocity.
        void panelDidEndDragging(SheetPanelController& panel, ui::Point velocity) override {
            panel.setLayout(sheetLayoutAfterDrag(velocity));
        }
    };
    void SetUp() override {
        panel = std::make_shared<SheetPanelController>();
        setSheetSurfaceAppearance(*panel);
        // Content mode 1 reads back as fitToBounds.
        panel->setContentMode(1);
        panel->setDelegate(screen);
        auto content = std::make_shared<ui::ViewController>();
        content->view()->setBackgroundColor(ui::Color::whiteColor());
        panel->setContentViewController(content);
        root->present(panel, true);
        app.harness.finishTransitions();
        // Zero velocity picks the high layout, so every test starts with the surface at 0.9.
        panel->setLayout(sheetLayoutAfterDrag({0, 0}));
        app.harness.advance(1);
    }
    // Drags the surface down by `distance` points over `seconds`.
    void drag(double distance, double seconds) {
        // Touches at (100, 40) on the surface, in window coordinates. It moves there in 10 equal
        // steps over `seconds`, so speed is distance over seconds, then waits a second for the
        // surface to settle.
        auto start = panel->surfaceView()->convertPointTo({100, 40}, nullptr);
        auto touch = app.harness.touchDown(start);
        const int steps = 10;
        for (int i = 1; i <= steps; ++i) {
            app.harness.advance(seconds / steps);
            app.harness.touchMove(touch, {start.x, start.y + distance * i / steps});
        }
        app.harness.touchUp(touch);
        app.harness.advance(1);
    }
    // The share of the panel's height below the surface's top edge: 0.9 for the high layout, 0.2
    // for the low one.
    double restingShare() {
        const double height = panel->view()->bounds().size.height;
        return (height - panel->surfaceView()->frame().origin.y) / height;
    }
    std::shared_ptr<Screen> screen = std::make_shared<Screen>();
    std::shared_ptr<SheetPanelController> panel;
};

TEST_F(SheetPanelTest, SurfaceRestsHighAndAFastFlingRestsItLow) {
    EXPECT_EQ(panel->surfaceView()->appearance().cornerRadius, 15);
    EXPECT_EQ(panel->surfaceView()->appearance().backgroundColor, ui::Color::clearColor());
    EXPECT_NEAR(restingShare(), 0.9, 1e-9);
    EXPECT_EQ(panel->contentMode(), SheetPanelController::ContentMode::fitToBounds);

    // 120 points in 0.1 seconds is about 1200 points a second downwards, so the surface drops to
    // the low layout.
    drag(120, 0.1);  // far faster than 50 points a second
    EXPECT_TRUE(std::dynamic_pointer_cast<downSheetPanelLayout>(panel->layout()));
    EXPECT_NEAR(restingShare(), 0.2, 1e-9);

    drag(-60, 0.1);  // upwards
    EXPECT_TRUE(std::dynamic_pointer_cast<CustomSheetPanelLayout>(panel->layout()));
    EXPECT_NEAR(restingShare(), 0.9, 1e-9);

    // 40 points over 2 seconds is 20 points a second, under the 50 needed, so it stays high.
    drag(40, 2);  // 20 points a second: a slow release
    EXPECT_TRUE(std::dynamic_pointer_cast<CustomSheetPanelLayout>(panel->layout()));
}

TEST(SheetLayouts, VelocityRuleAtTheBoundary) {
    // A downward speed of exactly 50 already picks the low layout, while 49.9 keeps the high one.
    // An upward drag keeps the high layout even with a large sideways speed.
    EXPECT_TRUE(std::dynamic_pointer_cast<downSheetPanelLayout>(sheetLayoutAfterDrag({0, 50})));
    EXPECT_TRUE(std::dynamic_pointer_cast<CustomSheetPanelLayout>(sheetLayoutAfterDrag({0, 49.9})));
    EXPECT_TRUE(std::dynamic_pointer_cast<CustomSheetPanelLayout>(sheetLayoutAfterDrag({300, -400})));
}

}  // namespace
