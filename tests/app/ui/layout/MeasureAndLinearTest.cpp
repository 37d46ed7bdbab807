/*
 * Tests for measureChildSize and UILinearLayout. Label sizes are checked against
 * CommonFunc::getSize under line limits, wrapped, matched and fixed widths and heights. Linear
 * layout is checked for stacking in both orientations, margins, hidden and param-less children,
 * and centring as wrapped content inside a relative layout.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/layout/LayoutParams.h"
#include "ui/layout/UILinearLayout.h"
#include "ui/layout/UIRelativeLayout.h"

namespace {

using ui::Rect;
using ui::Size;

// The text must wrap over several lines at a width of 100 so that line limits make a difference.
const std::string longText =
    "A text long enough to wrap over several lines at a hundred points, and then some more words.";

// A label inside a 320 x 480 parent, measured with the given parameters.
Size measureLabel(int lines, double width, double height, const std::string& text = longText, double left = 0,
                  double right = 0) {
    // The label is added to a 320 x 480 parent so that matched sizes have something to match. The
    // margins are only used to see how matched widths account for them.
    auto parent = std::make_shared<UIRelativeLayout>(Rect{0, 0, 320, 480});
    auto label = std::make_shared<ui::Label>();
    label->setFont(ui::Font::named("Helvetica", 14));
    label->setNumberOfLines(lines);
    label->setText(text);
    parent->addSubview(label);
    RelativeLayoutParams params(width, height);
    params.leftMargin = left;
    params.rightMargin = right;
    return measureChildSize(params, *label);
}

// A single static Helvetica 14 is shared, so expected sizes use the same font as the labels.
const ui::Font& font() {
    static const auto helvetica = ui::Font::named("Helvetica", 14);
    return helvetica;
}

// With a two-line limit, the height is that of the two-line "B\nB", not the full wrapped text; the
// assert ensures the text really runs past two lines.
TEST(MeasureChildSizeTest, LineLimitCapsAWrappedHeight) {
    double fiveLines = CommonFunc::getSize(longText, 100, font()).height;
    double twoLines = CommonFunc::getSize("B\nB", 100, font()).height;
    ASSERT_GT(fiveLines, twoLines);
    EXPECT_EQ(measureLabel(2, 100, wrapContentSize), (Size{100, twoLines}));
}

// A limit of 0 leaves the whole wrapped height.
TEST(MeasureChildSizeTest, NoLineLimitIsUncapped) {
    EXPECT_EQ(measureLabel(0, 100, wrapContentSize),
              (Size{100, CommonFunc::getSize(longText, 100, font()).height}));
}

// With a one-line limit, the height is one line even though the text needs several at this width.
TEST(MeasureChildSizeTest, DefaultOneLineLabelIsOneLineHighEvenWhenItsTextWraps) {
    EXPECT_EQ(measureLabel(1, 100, wrapContentSize),
              (Size{100, CommonFunc::getSize("B", 100, font()).height}));
}

// The loop appends " i" until the text is wider than 305 but, as asserted, under 320, so it fits
// on one line at 320 but wraps at 300.
TEST(MeasureChildSizeTest, MatchedWidthIsMeasuredWithoutMarginsButReturnedWhole) {
    // A text that fits one line of 320 points but wraps at 300.
    std::string text = "Wide";
    while (CommonFunc::getSize(text, font()).width <= 305) {
        text += " i";
    }
    ASSERT_LT(CommonFunc::getSize(text, font()).width, 320);
    // Margins of 10 each mean the text is measured at 300 wide. It therefore wraps and is taller
    // than at 320, yet the width returned is the parent's full 320.
    auto size = measureLabel(0, matchParentSize, wrapContentSize, text, 10, 10);
    EXPECT_EQ(size, (Size{320, CommonFunc::getSize(text, 300, font()).height}));
    EXPECT_GT(size.height, CommonFunc::getSize(text, 320, font()).height);
}

// A wrapped width is measured against a 9999-wide box of the known height. A matched height uses
// the parent's 480.
TEST(MeasureChildSizeTest, WrappedWidthWithFixedOrMatchedHeight) {
    double oneBlock = CommonFunc::getSize(longText, 9999, 30, font()).width;
    EXPECT_EQ(measureLabel(1, wrapContentSize, 30), (Size{oneBlock, 30}));
    EXPECT_EQ(measureLabel(1, wrapContentSize, matchParentSize),
              (Size{CommonFunc::getSize(longText, 9999, 480, font()).width, 480}));
}

// With both sizes wrapped, the width is the text's own width and the height is capped by the
// limit: three lines with a limit of 2 give two lines' height.
TEST(MeasureChildSizeTest, BothWrappedIsOneLineCappedByTheLineLimit) {
    auto line = CommonFunc::getSize("Short", font());
    EXPECT_EQ(measureLabel(1, wrapContentSize, wrapContentSize, "Short"), line);
    auto twoLineText = CommonFunc::getSize("one\ntwo\nthree", font());
    EXPECT_EQ(measureLabel(2, wrapContentSize, wrapContentSize, "one\ntwo\nthree"),
              (Size{twoLineText.width, CommonFunc::getSize("B\nB", font()).height}));
}

TEST(MeasureChildSizeTest, FixedSizesAreNotMeasured) {
    EXPECT_EQ(measureLabel(0, 80, 30), (Size{80, 30}));
}

// A non-label wraps to width 0 and a matched height takes the parent's 480. A view with no
// superview has nothing to match, so it gets 0 x 0.
TEST(MeasureChildSizeTest, OtherViewsWrapToZeroAndMatchTheParent) {
    auto parent = std::make_shared<UIRelativeLayout>(Rect{0, 0, 320, 480});
    auto button = std::make_shared<ui::Button>();
    button->setTitle("A title", ui::ControlState::normal);
    parent->addSubview(button);
    EXPECT_EQ(measureChildSize(RelativeLayoutParams(wrapContentSize, matchParentSize), *button),
              (Size{0, 480}));

    auto orphan = std::make_shared<ui::View>();
    EXPECT_EQ(measureChildSize(RelativeLayoutParams(matchParentSize, matchParentSize), *orphan),
              (Size{0, 0}));
}

// --- linear layout

struct Linear {
    // The layout is 320 x 50. add() registers linear params for a new view and adds the view as a
    // subview; the right margin is left at 0.
    std::shared_ptr<UILinearLayout> layout = std::make_shared<UILinearLayout>(Rect{0, 0, 320, 50});
    std::shared_ptr<ui::View> add(double width, double height, double left = 0, double top = 0,
                                  double bottom = 0) {
        auto view = std::make_shared<ui::View>();
        auto params = layout->addLinearLayoutParams(width, height);
        params->baseView = view;
        params->leftMargin = left;
        params->topMargin = top;
        params->bottomMargin = bottom;
        layout->addSubview(view);
        return view;
    }
};

// Each child takes its left margin then its width: 10 + 50 = 60, so the second starts at 70 and
// the content is 120 x 40.
TEST(LinearLayoutTest, HorizontalStacksWithMargins) {
    Linear linear;
    auto first = linear.add(50, 40, 10);
    auto second = linear.add(50, 40, 10);
    EXPECT_EQ(linear.layout->layoutLinearChildren(), (Size{120, 40}));
    EXPECT_EQ(first->frame(), (Rect{10, 0, 50, 40}));
    EXPECT_EQ(second->frame(), (Rect{70, 0, 50, 40}));
}

// Vertically, each child stacks by its height; the width is 10 + 50 = 60 and the height 40 + 40 =
// 80.
TEST(LinearLayoutTest, VerticalStacksTopToBottom) {
    Linear linear;
    linear.layout->orientation = UILinearLayout::vertical;
    auto first = linear.add(50, 40, 10);
    auto second = linear.add(50, 40, 10);
    EXPECT_EQ(linear.layout->layoutLinearChildren(), (Size{60, 80}));
    EXPECT_EQ(first->frame(), (Rect{10, 0, 50, 40}));
    EXPECT_EQ(second->frame(), (Rect{10, 40, 50, 40}));
}

// The hidden child adds nothing to the size and keeps its last frame, so the visible one moves to
// x 10.
TEST(LinearLayoutTest, HiddenChildTakesNoRoomAndStays) {
    Linear linear;
    auto first = linear.add(50, 40, 10);
    auto second = linear.add(50, 40, 10);
    linear.layout->layoutLinearChildren();
    first->setHidden(true);
    EXPECT_EQ(linear.layout->layoutLinearChildren(), (Size{60, 40}));
    EXPECT_EQ(first->frame(), (Rect{10, 0, 50, 40}));
    EXPECT_EQ(second->frame(), (Rect{10, 0, 50, 40}));
}

// A matched height is the layout's 50 less top and bottom margins of 5, giving 40 at y 5; the
// reported height of 50 includes the margins.
TEST(LinearLayoutTest, MatchedHeightTakesTheLayoutLessMargins) {
    Linear linear;
    auto child = linear.add(30, matchParentSize, 0, 5, 5);
    EXPECT_EQ(linear.layout->layoutLinearChildren(), (Size{30, 50}));
    EXPECT_EQ(child->frame(), (Rect{0, 5, 30, 40}));
}

// An empty layout reports 0 x 0. A view without params keeps its frame and adds nothing to the
// size.
TEST(LinearLayoutTest, ChildWithoutParametersAndEmptyLayout) {
    Linear linear;
    EXPECT_EQ(linear.layout->layoutLinearChildren(), (Size{0, 0}));
    auto loose = std::make_shared<ui::View>(Rect{3, 4, 5, 6});
    linear.layout->addSubview(loose);
    auto placed = linear.add(20, 20);
    EXPECT_EQ(linear.layout->layoutLinearChildren(), (Size{20, 20}));
    EXPECT_EQ(loose->frame(), (Rect{3, 4, 5, 6}));
    EXPECT_EQ(placed->frame(), (Rect{0, 0, 20, 20}));
}

// The linear layout wraps to its 120 x 40 content, and rule 13 centres it: ((320-120)/2,
// (100-40)/2) = (100, 30).
TEST(LinearLayoutTest, WrappedLinearLayoutIsCentredByItsContentInARelativeLayout) {
    auto screen = std::make_shared<UIRelativeLayout>(Rect{0, 0, 320, 100});
    Linear linear;
    linear.add(50, 40, 10);
    linear.add(50, 40, 10);
    auto params = screen->addWrapContentParams();
    params->baseView = linear.layout;
    params->addRule(13);
    screen->addSubview(linear.layout);
    screen->layoutRelativeChildren();
    EXPECT_EQ(linear.layout->frame(), (Rect{100, 30, 120, 40}));
}

}  // namespace
