/*
 * Tests for UIRelativeLayout and its params. They cover what each rule id does to a child against
 * an anchor and parent, how layouts and the two cell types apply margins differently, and how
 * anchors that come later, are hidden, lie outside, form a cycle or point to themselves are
 * handled. Content size, wrap and match sizing, the platform layout callback, addRule/removeRule
 * ordering and findLayoutParams look-ups are tested too. Helpers build children by attaching
 * params with a baseView to a container's params list and adding the view as a subview.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/layout/LayoutParams.h"
#include "ui/layout/UILinearLayout.h"
#include "ui/layout/UIRelativeCollectionViewCell.h"
#include "ui/layout/UIRelativeLayout.h"
#include "ui/layout/UIRelativeTableViewCell.h"

namespace {

using ui::Rect;
using ui::Size;

// Console lines written while it lives.
class LogCapture {
  public:
    // Every log line is appended while the capture lives; the destructor clears the sink so later
    // logging cannot reach a destroyed object.
    LogCapture() {
        ui::Log::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { ui::Log::setSink({}); }
    std::vector<std::string> lines;
};

// Placement needs both steps: params in the container's list tied to the view, and the view as a
// subview.
template <class Container>
std::shared_ptr<RelativeLayoutParams> addChild(Container& container, const std::shared_ptr<ui::View>& view,
                                               double width, double height) {
    auto params = std::make_shared<RelativeLayoutParams>(width, height);
    params->baseView = view;
    container.params.push_back(params);
    container.addSubview(view);
    return params;
}

// The optional out pointer hands back the params so callers can set margins and rules after
// creation.
template <class Container>
std::shared_ptr<ui::View> addPlain(Container& container, double width, double height,
                                   std::shared_ptr<RelativeLayoutParams>* out = nullptr) {
    auto view = std::make_shared<ui::View>();
    auto params = addChild(container, view, width, height);
    if (out) {
        *out = params;
    }
    return view;
}

// Builds a rule tied to a particular view instead of the parent.
Rule anchored(std::int32_t verb, std::shared_ptr<ui::View> anchor) {
    return Rule{.id = verb, .view = std::move(anchor)};
}

// --- every verb: a 30 x 20 child against a 100 x 50 anchor at (40, 60) in a 320 x 400 layout

struct VerbCase {
    std::int32_t verb;
    ui::Point origin;
    const char* logLine;
};

class RelativeVerbTest : public testing::TestWithParam<VerbCase> {};

// The anchor sits at (40, 60), 100 x 50, set by its margins, and the child follows a single
// anchored rule. Each case states which log line, if any, the pass writes.
TEST_P(RelativeVerbTest, PlacesTheChildByTheVerb) {
    const auto& c = GetParam();
    auto layout = std::make_shared<UIRelativeLayout>(Rect{0, 0, 320, 400});
    std::shared_ptr<RelativeLayoutParams> anchorParams;
    auto anchor = addPlain(*layout, 100, 50, &anchorParams);
    anchorParams->leftMargin = 40;
    anchorParams->topMargin = 60;
    std::shared_ptr<RelativeLayoutParams> params;
    auto child = addPlain(*layout, 30, 20, &params);
    params->rules.push_back(anchored(c.verb, anchor));

    LogCapture log;
    layout->layoutRelativeChildren();

    EXPECT_EQ(anchor->frame(), (Rect{40, 60, 100, 50}));
    EXPECT_EQ(child->frame(), (Rect{c.origin, {30, 20}})) << "verb " << c.verb;
    if (c.logLine) {
        EXPECT_EQ(log.lines, std::vector<std::string>{c.logLine});
    } else {
        EXPECT_TRUE(log.lines.empty());
    }
}

// With a 30 x 20 child: 0 gives x = 40 - 30 = 10, 1 gives 140, 2 gives y = 60 - 20 = 40, 3 gives
// 110, 7 gives 140 - 30 = 110 and 8 gives 110 - 20 = 90. Parent rules 11, 12 and 13 give 290, 380
// and (145, 190). Rules 16 to 21 repeat 0, 1, 5, 7, 9 and 11. Rules 4, 22 and -1 leave the origin
// and write a log line.
INSTANTIATE_TEST_SUITE_P(EveryVerb, RelativeVerbTest,
                         testing::Values(VerbCase{0, {10, 0}, nullptr}, VerbCase{1, {140, 0}, nullptr},
                                         VerbCase{2, {0, 40}, nullptr}, VerbCase{3, {0, 110}, nullptr},
                                         VerbCase{4, {0, 0}, "ALING_BASELINE"}, VerbCase{5, {40, 0}, nullptr},
                                         VerbCase{6, {0, 60}, nullptr}, VerbCase{7, {110, 0}, nullptr},
                                         VerbCase{8, {0, 90}, nullptr}, VerbCase{9, {0, 0}, nullptr},
                                         VerbCase{10, {0, 0}, nullptr}, VerbCase{11, {290, 0}, nullptr},
                                         VerbCase{12, {0, 380}, nullptr}, VerbCase{13, {145, 190}, nullptr},
                                         VerbCase{14, {145, 0}, nullptr}, VerbCase{15, {0, 190}, nullptr},
                                         VerbCase{16, {10, 0}, nullptr}, VerbCase{17, {140, 0}, nullptr},
                                         VerbCase{18, {40, 0}, nullptr}, VerbCase{19, {110, 0}, nullptr},
                                         VerbCase{20, {0, 0}, nullptr}, VerbCase{21, {290, 0}, nullptr},
                                         VerbCase{22, {0, 0}, "DEFAULT ----"},
                                         VerbCase{-1, {0, 0}, "DEFAULT ----"}));

// With a matched width, rule 1 is ignored and the child stays at x 0, 320 wide. Rule 5 still moves
// it to x 40 while keeping the 320 width.
TEST(RelativeLayoutTest, SideVerbsIgnoreAMatchedWidthButAlignVerbsDoNot) {
    auto layout = std::make_shared<UIRelativeLayout>(Rect{0, 0, 320, 400});
    std::shared_ptr<RelativeLayoutParams> anchorParams;
    auto anchor = addPlain(*layout, 100, 50, &anchorParams);
    anchorParams->leftMargin = 40;
    std::shared_ptr<RelativeLayoutParams> rightOfParams;
    auto beside = addPlain(*layout, matchParentSize, 20, &rightOfParams);
    rightOfParams->rules.push_back(anchored(1, anchor));
    std::shared_ptr<RelativeLayoutParams> alignParams;
    auto aligned = addPlain(*layout, matchParentSize, 20, &alignParams);
    alignParams->rules.push_back(anchored(5, anchor));

    layout->layoutRelativeChildren();

    EXPECT_EQ(beside->frame(), (Rect{0, 0, 320, 20}));
    EXPECT_EQ(aligned->frame(), (Rect{40, 0, 320, 20}));
}

// --- the two margin rules

enum class Kind { layout, tableCell, collectionCell };

// inLayout is the expected frame in a UIRelativeLayout and inCell the one in either cell type.
struct MarginCase {
    const char* name;
    double width;
    double height;
    std::vector<std::int32_t> verbs;
    double left, right, top, bottom;
    Rect inLayout;
    Rect inCell;
};

class RelativeMarginTest : public testing::TestWithParam<MarginCase> {};

// Rules go through addRule in the listed order before the margins are set and the pass runs.
template <class Container>
Rect placeIn(Container& container, const MarginCase& c) {
    std::shared_ptr<RelativeLayoutParams> params;
    auto child = addPlain(container, c.width, c.height, &params);
    for (auto verb : c.verbs) {
        params->addRule(verb);
    }
    params->leftMargin = c.left;
    params->rightMargin = c.right;
    params->topMargin = c.top;
    params->bottomMargin = c.bottom;
    container.layoutRelativeChildren();
    return child->frame();
}

// The same case runs in a layout, a table cell and a collection cell, all 320 x 400.
TEST_P(RelativeMarginTest, LayoutUsesTheAlignedSideAndCellsTheDifference) {
    const auto& c = GetParam();
    auto layout = std::make_shared<UIRelativeLayout>(Rect{0, 0, 320, 400});
    EXPECT_EQ(placeIn(*layout, c), c.inLayout) << c.name;

    auto tableCell = std::make_shared<UIRelativeTableViewCell>();
    tableCell->setFrame({0, 0, 320, 400});
    EXPECT_EQ(placeIn(*tableCell, c), c.inCell) << c.name;

    auto collectionCell = std::make_shared<UIRelativeCollectionViewCell>(Rect{0, 0, 320, 400});
    EXPECT_EQ(placeIn(*collectionCell, c), c.inCell) << c.name;
}

// Right edge: the layout subtracts the right margin (320 - 100 - 20 = 200), while cells subtract
// right minus left (320 - 100 - 10 = 210); rule 21 acts the same. Bottom with top margin: cells
// use 400 - 50 - (10 - 5) = 345. With no rules, cells place at the differences (10 - 4, 20 - 6) =
// (6, 14). For centre then left edge, the later rule 9 resets x to 0 and y stays (400 - 50) / 2 =
// 175.
INSTANTIATE_TEST_SUITE_P(
    BothRules, RelativeMarginTest,
    testing::Values(
        MarginCase{"right edge", 100, 40, {11}, 10, 20, 0, 0, {200, 0, 100, 40}, {210, 0, 100, 40}},
        MarginCase{"end edge", 100, 40, {21}, 10, 20, 0, 0, {200, 0, 100, 40}, {210, 0, 100, 40}},
        MarginCase{"centred", 100, 40, {14}, 10, 10, 0, 0, {120, 0, 100, 40}, {110, 0, 100, 40}},
        MarginCase{
            "matched width", matchParentSize, 40, {11}, 10, 10, 0, 0, {10, 0, 300, 40}, {10, 0, 300, 40}},
        MarginCase{"bottom edge", 50, 50, {12}, 0, 0, 0, 10, {0, 340, 50, 50}, {0, 340, 50, 50}},
        MarginCase{"bottom with top margin", 50, 50, {12}, 0, 0, 5, 10, {0, 340, 50, 50}, {0, 345, 50, 50}},
        MarginCase{
            "matched height", 50, matchParentSize, {15}, 0, 0, 5, 15, {0, 5, 50, 380}, {0, 5, 50, 380}},
        MarginCase{"no rules", 50, 50, {}, 10, 4, 20, 6, {10, 20, 50, 50}, {6, 14, 50, 50}},
        MarginCase{"centre then left edge", 50, 50, {13, 9}, 0, 0, 0, 0, {0, 175, 50, 50}, {0, 175, 50, 50}}),
    [](const testing::TestParamInfo<MarginCase>& info) {
        // Spaces become underscores so each name is a valid gtest parameter name.
        std::string name = info.param.name;
        for (auto& ch : name) {
            if (ch == ' ') {
                ch = '_';
            }
        }
        return name;
    });

// --- anchors: pending, hidden, outside, cyclic, self

TEST(RelativeLayoutTest, ChildAnchoredToALaterSiblingIsPlacedAfterIt) {
    auto layout = std::make_shared<UIRelativeLayout>(Rect{0, 0, 320, 400});
    std::shared_ptr<RelativeLayoutParams> params;
    auto child = addPlain(*layout, 30, 20, &params);
    std::shared_ptr<RelativeLayoutParams> laterParams;
    auto later = addPlain(*layout, 100, 50, &laterParams);
    laterParams->leftMargin = 40;
    params->rules.push_back(anchored(1, later));

    layout->layoutRelativeChildren();

    EXPECT_EQ(child->frame(), (Rect{140, 0, 30, 20}));
}

// The child reads the hidden anchor's manually set frame (y 10 + 30 = 40) without waiting for the
// anchor to be placed at its own top margin of 200.
TEST(RelativeLayoutTest, HiddenAnchorIsReadWhereItIsWithoutWaiting) {
    auto layout = std::make_shared<UIRelativeLayout>(Rect{0, 0, 320, 400});
    std::shared_ptr<RelativeLayoutParams> params;
    auto child = addPlain(*layout, 30, 20, &params);
    std::shared_ptr<RelativeLayoutParams> hiddenParams;
    auto hidden = addPlain(*layout, 100, 50, &hiddenParams);
    hiddenParams->topMargin = 200;
    hidden->setFrame({0, 10, 100, 30});
    hidden->setHidden(true);
    params->rules.push_back(anchored(3, hidden));

    layout->layoutRelativeChildren();

    // Placed in the first sweep from the hidden sibling's frame before it moved.
    EXPECT_EQ(child->frame(), (Rect{0, 40, 30, 20}));
    // Hidden children are placed like any other.
    EXPECT_EQ(hidden->frame(), (Rect{0, 200, 100, 50}));
}

// The anchor was never added to the layout, and its frame (200, 30, 10, 10) is read as given:
// right of it is 210 and below it is 40. The content size is the child's far corner, (210 + 30, 40
// + 20) = (240, 60).
TEST(RelativeLayoutTest, AnchorOutsideTheContainerIsReadWhereItIs) {
    auto layout = std::make_shared<UIRelativeLayout>(Rect{0, 0, 320, 400});
    auto outside = std::make_shared<ui::View>(Rect{200, 30, 10, 10});
    std::shared_ptr<RelativeLayoutParams> params;
    auto child = addPlain(*layout, 30, 20, &params);
    params->rules.push_back(anchored(1, outside));
    params->rules.push_back(anchored(3, outside));

    EXPECT_EQ(layout->layoutRelativeChildren(), (Size{240, 60}));
    EXPECT_EQ(child->frame(), (Rect{210, 40, 30, 20}));
}

// a and b anchor to each other and self to itself, so none is ever placed; they keep their preset
// frames and the pass still returns. The free child at the right edge (x 270) sets the content
// size to 320 x 60.
TEST(RelativeLayoutTest, CycleAndSelfAnchorKeepTheirFramesAndThePassEnds) {
    auto layout = std::make_shared<UIRelativeLayout>(Rect{0, 0, 320, 400});
    std::shared_ptr<RelativeLayoutParams> aParams;
    auto a = addPlain(*layout, 30, 20, &aParams);
    std::shared_ptr<RelativeLayoutParams> bParams;
    auto b = addPlain(*layout, 30, 20, &bParams);
    std::shared_ptr<RelativeLayoutParams> selfParams;
    auto self = addPlain(*layout, 30, 20, &selfParams);
    std::shared_ptr<RelativeLayoutParams> freeParams;
    auto free = addPlain(*layout, 50, 60, &freeParams);
    freeParams->addRule(11);
    aParams->rules.push_back(anchored(1, b));
    bParams->rules.push_back(anchored(3, a));
    selfParams->rules.push_back(anchored(3, self));
    a->setFrame({1, 2, 3, 4});
    b->setFrame({5, 6, 7, 8});
    self->setFrame({9, 10, 11, 12});

    EXPECT_EQ(layout->layoutRelativeChildren(), (Size{320, 60}));

    EXPECT_EQ(free->frame(), (Rect{270, 0, 50, 60}));
    EXPECT_EQ(a->frame(), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(b->frame(), (Rect{5, 6, 7, 8}));
    EXPECT_EQ(self->frame(), (Rect{9, 10, 11, 12}));
}

// A subview with no params is left alone, and so are params whose view is not a subview; neither
// counts toward the 0 x 0 size.
TEST(RelativeLayoutTest, ChildWithoutParametersOrParametersWithoutChildAreLeftAlone) {
    auto layout = std::make_shared<UIRelativeLayout>(Rect{0, 0, 320, 400});
    auto loose = std::make_shared<ui::View>(Rect{7, 8, 9, 10});
    layout->addSubview(loose);
    auto unused = layout->addMatchParentParams();
    unused->baseView = std::make_shared<ui::View>(Rect{1, 1, 1, 1});

    EXPECT_EQ(layout->layoutRelativeChildren(), (Size{0, 0}));
    EXPECT_EQ(loose->frame(), (Rect{7, 8, 9, 10}));
    EXPECT_EQ(unused->baseView->frame(), (Rect{1, 1, 1, 1}));
}

// --- sizes and content

TEST(RelativeLayoutTest, ContentSizeLeavesMarginsOutAndFollowsParentEdges) {
    auto layout = std::make_shared<UIRelativeLayout>(Rect{0, 0, 320, 400});
    std::shared_ptr<RelativeLayoutParams> params;
    auto child = addPlain(*layout, 100, 40, &params);
    params->leftMargin = 10;
    params->topMargin = 20;
    EXPECT_EQ(layout->layoutRelativeChildren(), (Size{100, 40}));
    EXPECT_EQ(child->frame(), (Rect{10, 20, 100, 40}));

    std::shared_ptr<RelativeLayoutParams> bottomParams;
    addPlain(*layout, 50, 50, &bottomParams);
    bottomParams->addRule(12);
    EXPECT_EQ(layout->layoutRelativeChildren(), (Size{100, 400}));
}

// The label wraps to its measured text and the image view without an image to width 0. The nested
// layout wraps to its child's 60 x 25, without that child's left margin, and sits at 400 - 25 =
// 375. The matched child fills 320 - 20 by 400 - 40.
TEST(RelativeLayoutTest, WrapAndMatchSizes) {
    auto layout = std::make_shared<UIRelativeLayout>(Rect{0, 0, 320, 400});
    auto font = ui::Font::named("Helvetica", 14);

    auto label = std::make_shared<ui::Label>();
    label->setFont(font);
    label->setText("Wrapped label");
    addChild(*layout, label, wrapContentSize, wrapContentSize);

    auto image = std::make_shared<ui::ImageView>();
    auto imageParams = addChild(*layout, image, wrapContentSize, 30);
    imageParams->topMargin = 100;

    // A nested layout of wrapped size takes what its children take.
    auto nested = std::make_shared<UIRelativeLayout>(Rect{0, 0, 200, 200});
    auto nestedParams = addChild(*layout, nested, wrapContentSize, wrapContentSize);
    nestedParams->addRule(12);
    std::shared_ptr<RelativeLayoutParams> innerParams;
    addPlain(*nested, 60, 25, &innerParams);
    innerParams->leftMargin = 5;

    std::shared_ptr<RelativeLayoutParams> fullParams;
    auto full = addPlain(*layout, matchParentSize, matchParentSize, &fullParams);
    fullParams->leftMargin = fullParams->rightMargin = 10;
    fullParams->topMargin = fullParams->bottomMargin = 20;

    layout->layoutRelativeChildren();

    auto text = CommonFunc::getSize("Wrapped label", font);
    EXPECT_EQ(label->frame(), (Rect{0, 0, text.width, text.height}));
    EXPECT_EQ(image->frame(), (Rect{0, 100, 0, 30}));
    EXPECT_EQ(nested->frame(), (Rect{0, 375, 60, 25}));
    EXPECT_EQ(full->frame(), (Rect{10, 20, 300, 360}));
}

TEST(RelativeLayoutTest, EmptyContainerReturnsZero) {
    UIRelativeLayout layout(Rect{0, 0, 320, 400});
    EXPECT_EQ(layout.layoutRelativeChildren(), (Size{0, 0}));
}

// layoutIfNeeded runs the relative pass, centring the 40 x 40 child at ((320-40)/2, (400-40)/2) =
// (140, 180).
TEST(RelativeLayoutTest, LayoutPassRunsOnThePlatformLayoutCallback) {
    auto layout = std::make_shared<UIRelativeLayout>(Rect{0, 0, 320, 400});
    std::shared_ptr<RelativeLayoutParams> params;
    auto child = addPlain(*layout, 40, 40, &params);
    params->addRule(13);
    layout->setNeedsLayout();
    layout->layoutIfNeeded();
    EXPECT_EQ(child->frame(), (Rect{140, 180, 40, 40}));
}

// --- parameters and their look-up

TEST(LayoutParamsTest, AddRuleKeepsOneOfEachVerbAndMovesItToTheEnd) {
    RelativeLayoutParams params(10, 10);
    params.addRule(13);
    params.addRule(13);
    ASSERT_EQ(params.rules.size(), 1u);
    params.addRule(14);
    params.addRule(13);
    params.addRule(14);
    ASSERT_EQ(params.rules.size(), 2u);
    EXPECT_EQ(params.rules[0].id, 13);
    EXPECT_EQ(params.rules[1].id, 14);
    params.removeRule(9);
    EXPECT_EQ(params.rules.size(), 2u);
    params.removeRule(13);
    ASSERT_EQ(params.rules.size(), 1u);
    EXPECT_EQ(params.rules[0].id, 14);
}

// The first params whose baseView matches are returned. The result is null for an unknown view,
// for a container that is a plain view, and for a collection cell with no params.
TEST(LayoutParamsTest, FindLayoutParams) {
    auto layout = std::make_shared<UIRelativeLayout>();
    auto child = std::make_shared<ui::View>();
    auto first = layout->addMatchParentParams();
    first->baseView = child;
    auto second = layout->addWrapContentParams();
    second->baseView = child;
    EXPECT_EQ(findLayoutParams(layout.get(), child.get()), first);
    EXPECT_EQ(findLayoutParams(layout.get(), layout.get()), nullptr);

    auto plain = std::make_shared<ui::View>();
    EXPECT_EQ(findLayoutParams(plain.get(), child.get()), nullptr);

    auto cell = std::make_shared<UIRelativeTableViewCell>();
    auto cellParams = addChild(*cell, child, 10, 10);
    EXPECT_EQ(findLayoutParams(cell.get(), child.get()), cellParams);
    auto gridCell = std::make_shared<UIRelativeCollectionViewCell>();
    EXPECT_EQ(findLayoutParams(gridCell.get(), child.get()), nullptr);
}

// The factories give match by match, match width with a fixed height, a fixed width with match
// height, and wrap by wrap, each appended to the layout's list.
TEST(LayoutParamsTest, ParameterFactoriesGiveTheirSizes) {
    UIRelativeLayout layout;
    auto match = layout.addMatchParentParams();
    auto withHeight = layout.addParamsWithHeight(50);
    auto withWidth = layout.addParamsWithWidth(70);
    auto wrap = layout.addWrapContentParams();
    EXPECT_EQ((Size{match->width, match->height}), (Size{matchParentSize, matchParentSize}));
    EXPECT_EQ((Size{withHeight->width, withHeight->height}), (Size{matchParentSize, 50}));
    EXPECT_EQ((Size{withWidth->width, withWidth->height}), (Size{70, matchParentSize}));
    EXPECT_EQ((Size{wrap->width, wrap->height}), (Size{wrapContentSize, wrapContentSize}));
    EXPECT_EQ(layout.params.size(), 4u);
}

}  // namespace
