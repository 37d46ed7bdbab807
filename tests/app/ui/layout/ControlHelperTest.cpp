/*
 * Tests for ControlHelper's factories and two composite layouts. The four alignment flags become
 * relative-layout rule ids in a fixed order, and all four together collapse to one centring rule
 * with zeroed margins. The same flags give the same params for layouts, table cells and collection
 * cells. The factories also set fonts, colours, images and linear margins on the views they
 * create. Titlebar places its title, line and buttons and forwards clicks to its delegate, and
 * ScrollViewBaseLayout sizes its content from scrollHeight.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/render/Image.h"
#include "ui/layout/ControlHelper.h"
#include "ui/layout/ScrollViewBaseLayout.h"
#include "ui/layout/Titlebar.h"
#include "ui/layout/UILinearLayout.h"
#include "ui/layout/UIRelativeCollectionViewCell.h"
#include "ui/layout/UIRelativeLayout.h"
#include "ui/layout/UIRelativeTableViewCell.h"

namespace {

using ui::Rect;

// rules is the expected list of rule ids in order, marginsKept says whether the four margins of 10
// survive, and frame is where the label ends up.
struct FlagCase {
    bool centerVertical, centerHorizontal, alignBottom, alignRight;
    std::vector<std::int32_t> rules;
    bool marginsKept;
    Rect frame;  // of a 100 x 40 child with margins 10 in a 320 x 400 layout
};

class ControlFlagsTest : public testing::TestWithParam<FlagCase> {};

// The lambda checks that every rule is relative to the parent (no anchor view), that margins are
// either all 10 or all 0, and that addParams leaves baseView unset.
TEST_P(ControlFlagsTest, FlagsBecomeRulesInOrder) {
    const auto& c = GetParam();
    auto check = [&](const std::shared_ptr<RelativeLayoutParams>& params) {
        std::vector<std::int32_t> verbs;
        for (const auto& rule : params->rules) {
            verbs.push_back(rule.id);
            EXPECT_FALSE(rule.view);
        }
        EXPECT_EQ(verbs, c.rules);
        double margin = c.marginsKept ? 10 : 0;
        EXPECT_EQ(params->topMargin, margin);
        EXPECT_EQ(params->leftMargin, margin);
        EXPECT_EQ(params->rightMargin, margin);
        EXPECT_EQ(params->bottomMargin, margin);
        EXPECT_FALSE(params->baseView);
    };

    auto layout = std::make_shared<UIRelativeLayout>(Rect{0, 0, 320, 400});
    auto params = ControlHelper::addParams(*layout, c.centerVertical, c.centerHorizontal, c.alignBottom,
                                           c.alignRight, 100, 40, 10, 10, 10, 10);
    check(params);
    // addParams appends the params it returns to the layout's own list.
    EXPECT_EQ(layout->params.back(), params);
    UIRelativeTableViewCell cell;
    check(ControlHelper::addCellParams(cell, c.centerVertical, c.centerHorizontal, c.alignBottom,
                                       c.alignRight, 100, 40, 10, 10, 10, 10));
    UIRelativeCollectionViewCell gridCell;
    check(ControlHelper::addCollectionCellParams(gridCell, c.centerVertical, c.centerHorizontal,
                                                 c.alignBottom, c.alignRight, 100, 40, 10, 10, 10, 10));

    // Unlike addParams, createLabel ties its params to the label, so layoutRelativeChildren can
    // place it.
    auto label =
        ControlHelper::createLabel(*layout, c.centerVertical, c.centerHorizontal, c.alignBottom, c.alignRight,
                                   false, std::nullopt, std::nullopt, 100, 40, 10, 10, 10, 10, 14);
    layout->addSubview(label);
    layout->layoutRelativeChildren();
    EXPECT_EQ(label->frame(), c.frame);
}

// No flags: no rules and the label at its margins, (10, 10). All four: just rule 13 with zero
// margins, so it is centred at ((320-100)/2, (400-40)/2) = (110, 180). Vertical centring adds the
// top margin (180 + 10 = 190), and right alignment subtracts the right one (320 - 100 - 10 = 210).
// A bottom rule listed after vertical centring wins, giving y = 400 - 40 - 10 = 350.
INSTANTIATE_TEST_SUITE_P(
    EveryFlag, ControlFlagsTest,
    testing::Values(FlagCase{false, false, false, false, {}, true, {10, 10, 100, 40}},
                    FlagCase{true, true, true, true, {13}, false, {110, 180, 100, 40}},
                    FlagCase{true, false, false, true, {15, 11}, true, {210, 190, 100, 40}},
                    FlagCase{false, true, false, false, {14}, true, {120, 10, 100, 40}},
                    FlagCase{false, false, true, false, {12}, true, {10, 350, 100, 40}},
                    FlagCase{true, false, true, true, {15, 12, 11}, true, {210, 350, 100, 40}}));

// A true bold flag selects Helvetica-Bold at the given size. The first colour is the text colour
// and the second the background. createLabel registers params for the label but adds it to no view
// list.
TEST(ControlHelperTest, LabelsTextFieldsAndTextViewsTakeTheFontAndColours) {
    UIRelativeLayout layout;
    auto label = ControlHelper::createLabel(layout, false, false, false, false, true, ui::Color::redColor(),
                                            ui::Color::blueColor(), 100, 20, 0, 0, 0, 0, 15);
    EXPECT_EQ(label->font().name(), "Helvetica-Bold");
    EXPECT_EQ(label->font().pointSize(), 15);
    EXPECT_EQ(label->textColor(), ui::Color::redColor());
    EXPECT_EQ(label->backgroundColor(), ui::Color::blueColor());
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(layout.params.back()->baseView, label);
    EXPECT_TRUE(layout.views.empty());

    auto field = ControlHelper::createTextField(layout, false, false, false, false, false, std::nullopt,
                                                std::nullopt, 200, 40, 0, 0, 0, 0, 13, "Search");
    EXPECT_EQ(field->font().name(), "Helvetica");
    EXPECT_EQ(field->placeholder(), "Search");
    EXPECT_EQ(layout.params.back()->baseView, field);

    auto textView =
        ControlHelper::createTextView(layout, false, false, false, false, false, ui::Color::grayColor(),
                                      std::nullopt, 200, 40, 0, 0, 0, 0, 12);
    EXPECT_EQ(textView->font().pointSize(), 12);
    EXPECT_EQ(textView->text(), "");
}

// With only a normal image, the button has no title and no highlighted image; it is clipped with
// corner radius 4 and a plain Helvetica title font.
TEST(ControlHelperTest, ButtonWithOnlyAnImageHasNoTitleAndRoundedClippedCorners) {
    UIRelativeLayout layout;
    auto image = ui::Image::filled(ui::Color::greenColor(), {20, 20});
    auto button =
        ControlHelper::createButton(layout, false, false, false, false, false, std::nullopt, std::nullopt,
                                    image, nullptr, nullptr, nullptr, 40, 40, 0, 0, 0, 0, 14, std::nullopt);
    EXPECT_FALSE(button->title(ui::ControlState::normal));
    EXPECT_EQ(button->image(ui::ControlState::normal), image);
    EXPECT_FALSE(button->image(ui::ControlState::highlighted));
    EXPECT_TRUE(button->clipsToBounds());
    EXPECT_EQ(button->layer().cornerRadius, 4);
    EXPECT_EQ(button->titleLabel()->font().name(), "Helvetica");

    UIRelativeTableViewCell cell;
    // In the cell variant, the second colour becomes the highlighted title colour and the last
    // image argument the highlighted background image.
    auto titled = ControlHelper::createCellButton(cell, false, false, false, false, true,
                                                  ui::Color::whiteColor(), ui::Color::grayColor(), nullptr,
                                                  nullptr, image, image, 80, 30, 0, 0, 0, 0, 13, "Send");
    EXPECT_EQ(titled->title(ui::ControlState::normal), "Send");
    EXPECT_EQ(titled->titleColor(ui::ControlState::highlighted), ui::Color::grayColor());
    EXPECT_EQ(titled->backgroundImage(ui::ControlState::highlighted), image);
    EXPECT_EQ(titled->titleLabel()->font().name(), "Helvetica-Bold");
}

// Each linear creator appends one params entry in call order, with margins given as top, left,
// right, bottom.
TEST(ControlHelperTest, LinearCreatorsStoreTheirMargins) {
    UILinearLayout linear(Rect{0, 0, 320, 50});
    auto view = ControlHelper::createLinearView(linear, ui::Color::redColor(), 30, 30, 1, 2, 3, 4);
    auto image = ControlHelper::createLinearImageView(linear, nullptr, 30, 30, 0, 5, 0, 0);
    auto label = ControlHelper::createLinearLabel(linear, false, std::nullopt, std::nullopt, wrapContentSize,
                                                  20, 0, 0, 0, 0, 12);
    auto button = ControlHelper::createLinearButton(linear, false, std::nullopt, std::nullopt, nullptr,
                                                    nullptr, nullptr, nullptr, 50, 30, 0, 0, 0, 0, 12, "Go");
    ASSERT_EQ(linear.params.size(), 4u);
    const auto& first = *linear.params[0];
    EXPECT_EQ((std::vector<double>{first.topMargin, first.leftMargin, first.rightMargin, first.bottomMargin}),
              (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(first.baseView, view);
    EXPECT_EQ(view->backgroundColor(), ui::Color::redColor());
    EXPECT_EQ(linear.params[1]->baseView, image);
    EXPECT_EQ(linear.params[2]->baseView, label);
    EXPECT_EQ(linear.params[3]->baseView, button);
    for (auto& made : std::vector<std::shared_ptr<ui::View>>{view, image, label, button}) {
        linear.addSubview(made);
    }
    // The label's text is set before layout so its wrapped width is known.
    label->setText("Label");
    // Children run left to right: the view at x = 2 (left margin) and the image at 2 + 30 + 3
    // (right margin) + 5 (its left margin) = 40. The label starts at 70 with no margins, so the
    // button follows right after its width.
    linear.layoutLinearChildren();
    EXPECT_EQ(view->frame(), (Rect{2, 1, 30, 30}));
    EXPECT_EQ(image->frame(), (Rect{40, 0, 30, 30}));
    EXPECT_EQ(button->frame().origin.x, 70 + label->frame().size.width);
}

// --- title bar and scrolling base layout

class TapRecorder : public TitlebarButtonDelegate {
  public:
    // Records every tag the title bar reports, in order.
    void titleButtonTapped(int tag) override { tags.push_back(tag); }
    std::vector<int> tags;
};

// In the 320 x 50 bar, title and subtitle span x 50 to 270, and the subtitle starts hidden. A
// 0.5-high line sits on the bottom edge. The right-aligned button is placed at 320 - 40 - 5 = 275
// and the left one at its 8 margin, each at its own top margin.
TEST(TitlebarTest, LaysOutTitleLineAndButtons) {
    auto bar = std::make_shared<Titlebar>(Rect{0, 0, 320, 50});
    auto right = std::make_shared<TitleButton>();
    right->width = 40;
    right->height = 40;
    right->leftRightMargin = 5;
    right->topMargin = 5;
    right->leftAlign = false;
    right->setTag(2);
    auto left = std::make_shared<TitleButton>();
    left->width = 30;
    left->height = 30;
    left->leftRightMargin = 8;
    left->topMargin = 10;
    left->leftAlign = true;
    bar->titleButtons = {right, left};
    bar->addSubview(right);
    bar->addSubview(left);
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->titleTextView->frame(), (Rect{50, 0, 220, 50}));
    EXPECT_EQ(bar->subTitleTextView->frame(), (Rect{50, 0, 220, 50}));
    EXPECT_TRUE(bar->subTitleTextView->isHidden());
    EXPECT_EQ(bar->bottomLineView->frame(), (Rect{0, 49.5, 320, 0.5}));
    EXPECT_EQ(right->frame(), (Rect{275, 5, 40, 40}));
    EXPECT_EQ(left->frame(), (Rect{8, 10, 30, 30}));

    // In web-view mode the title moves to x 10 but still ends at 270.
    bar->forWebView = true;
    bar->setNeedsLayout();
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->titleTextView->frame(), (Rect{10, 0, 260, 50}));

    bar->onClick(*right);  // no delegate: nothing happens
    auto recorder = std::make_shared<TapRecorder>();
    bar->titleBarButtonDelegate = recorder;
    // With a delegate set, a click passes the button's tag through.
    bar->onClick(*right);
    EXPECT_EQ(recorder->tags, std::vector<int>{2});
}

// Before scrollHeight is set, the content is 400 high in a scroll layout that fills the frame.
// After setting 1000 and widening to 350, both the content size and the base layout follow on the
// next layout pass.
TEST(ScrollViewBaseLayoutTest, ContentTakesTheScrollHeightAndTheLayoutWidth) {
    auto layout = std::make_shared<ScrollViewBaseLayout>(Rect{0, 0, 300, 600});
    layout->layoutIfNeeded();
    EXPECT_EQ(layout->scrollLayout->frame(), (Rect{0, 0, 300, 600}));
    EXPECT_EQ(layout->baseLayout->frame(), (Rect{0, 0, 300, 400}));

    layout->scrollHeight = 1000;
    layout->setFrame({0, 0, 350, 600});
    layout->layoutIfNeeded();
    EXPECT_EQ(layout->scrollLayout->contentSize(), (ui::Size{350, 1000}));
    EXPECT_EQ(layout->baseLayout->frame(), (Rect{0, 0, 350, 1000}));
}

}  // namespace
