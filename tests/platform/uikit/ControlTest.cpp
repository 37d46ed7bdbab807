/*
 * Checks control touch handling and action dispatch: the events a tap or a drag sends, a disabled
 * control passing its touch upward, targets that expire or are removed, per-state button content
 * with fallback to normal, button content layout, page-control stepping and toolbar layout.
 * Recorder adds one action per watched event and logs that event's name, so a test can compare the
 * whole ordered sequence a gesture produced.
 */
#include <gtest/gtest.h>

#include "platform/uikit/Button.h"
#include "platform/uikit/PageControl.h"
#include "platform/uikit/Toolbar.h"
#include "tests/support/Harness.h"

using namespace ui;
using ui::test::Harness;

namespace {

// Names the events a control sends, in order.
std::string names(ControlEvent e) {
    // Joins with "+" the names of every table bit set in e, in table order, so touchDown |
    // touchUpInside gives "down+upInside"; an event with none of these bits gives an empty string.
    std::string out;
    const std::pair<ControlEvent, const char*> table[] = {
        {ControlEvent::touchDown, "down"},           {ControlEvent::touchDownRepeat, "repeat"},
        {ControlEvent::touchDragInside, "dragIn"},   {ControlEvent::touchDragOutside, "dragOut"},
        {ControlEvent::touchDragExit, "exit"},       {ControlEvent::touchUpInside, "upInside"},
        {ControlEvent::touchUpOutside, "upOutside"}, {ControlEvent::touchCancel, "cancel"},
        {ControlEvent::valueChanged, "value"},       {ControlEvent::primaryActionTriggered, "primary"},
    };
    for (auto& [bit, name] : table) {
        if (any(e & bit)) {
            out += std::string(out.empty() ? "" : "+") + name;
        }
    }
    return out;
}

struct Recorder {
    std::vector<std::string> events;
    void attach(Control& control) {
        for (auto bit :
             {ControlEvent::touchDown, ControlEvent::touchDragInside, ControlEvent::touchDragOutside,
              ControlEvent::touchDragExit, ControlEvent::touchUpInside, ControlEvent::touchUpOutside,
              ControlEvent::valueChanged, ControlEvent::primaryActionTriggered}) {
            // Each action captures this, so the Recorder must outlive every dispatch on the
            // control; touchDownRepeat and touchCancel are not watched and never show up in
            // events.
            control.addAction([this, bit](Control&, const Event*) { events.push_back(names(bit)); }, bit);
        }
    }
};

}  // namespace

TEST(Control, TapSendsDownThenUpInsideAndPrimaryAndHighlightsWhileDown) {
    Harness h;
    auto button = std::make_shared<Button>(Rect{100, 100, 80, 40});
    h.show(button);
    Recorder r;
    r.attach(*button);

    // (120, 120) lies inside the 100..180 by 100..140 frame, and the button stays highlighted only
    // while the touch is down.
    auto touch = h.touchDown({120, 120});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->state(), ControlState::highlighted);
    h.touchUp(touch);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(r.events, (std::vector<std::string>{"down", "upInside", "primary"}));
}

TEST(Control, FingerLeavingBeyondTheSlopEndsOutside) {
    Harness h;
    auto button = std::make_shared<Button>(Rect{100, 100, 80, 40});
    h.show(button);
    Recorder r;
    r.attach(*button);

    auto touch = h.touchDown({120, 120});
    h.touchMove(touch, {120 + 50, 120});  // still within the slop
    h.touchMove(touch, {400 - 10, 120});  // far away
    EXPECT_FALSE(button->isHighlighted());
    h.touchUp(touch);
    // The first move lands at x 170, still inside the frame, and reports dragIn; the far move
    // reports dragOut then exit; a release away from the button ends with upOutside and no primary
    // action.
    EXPECT_EQ(r.events, (std::vector<std::string>{"down", "dragIn", "dragOut", "exit", "upOutside"}));
}

TEST(Control, DisabledControlSendsNothingAndPassesTheTouchOn) {
    class Parent : public View {
      public:
        using View::View;
        void touchesEnded(const TouchSet&, const Event*) override { ++ended; }
        int ended = 0;
    };
    Harness h;
    auto parent = std::make_shared<Parent>(Rect{0, 0, 300, 300});
    auto button = std::make_shared<Button>(Rect{10, 10, 80, 40});
    parent->addSubview(button);
    h.show(parent);
    Recorder r;
    r.attach(*button);
    button->setEnabled(false);

    // The disabled button is still hit, so tap reports success, yet no action runs and the
    // parent's touchesEnded runs once.
    EXPECT_TRUE(h.tap(button));
    EXPECT_TRUE(r.events.empty());
    EXPECT_EQ(parent->ended, 1);
}

TEST(Control, ActionsOfAGoneTargetAreSkippedAndRemovedTargetsStop) {
    auto button = std::make_shared<Button>();
    int calls = 0;
    auto target = std::make_shared<int>(0);
    button->addTarget(
        target, [&](Control&, const Event*) { ++calls; }, ControlEvent::touchUpInside);
    auto other = std::make_shared<int>(0);
    button->addTarget(
        other, [&](Control&, const Event*) { calls += 10; }, ControlEvent::touchUpInside);

    button->sendActions(ControlEvent::touchUpInside);
    EXPECT_EQ(calls, 11);
    target.reset();
    button->removeTarget(other.get());
    button->sendActions(ControlEvent::touchUpInside);
    // After target.reset the first action no longer runs, and after removeTarget the second stops
    // too, so calls stays at 1 + 10 = 11.
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(button->allControlEvents(), ControlEvent::none);
}

TEST(Button, WhatEachStateShowsFallsBackToNormal) {
    auto normalImage = Image::filled(Color::redColor(), {10, 10});
    auto selectedImage = Image::filled(Color::blueColor(), {12, 12});
    auto button = std::make_shared<Button>(Rect{0, 0, 100, 44});
    button->setTitle("Send", ControlState::normal);
    button->setTitle("Sent", ControlState::selected);
    button->setTitleColor(Color::blackColor(), ControlState::normal);
    button->setTitleColor(Color::grayColor(), ControlState::disabled);
    button->setImage(normalImage, ControlState::normal);
    button->setImage(selectedImage, ControlState::selected);
    button->setBackgroundImage(selectedImage, ControlState::highlighted);

    struct Case {
        bool selected, highlighted, enabled;
        const char* title;
        Color color;
        std::shared_ptr<Image> image;
        std::shared_ptr<Image> background;
    };
    // Only a title color was set for disabled, so a disabled button turns gray but shows the
    // normal title and image. The background image was set only for highlighted, so every other
    // state has none.
    const Case cases[] = {
        {false, false, true, "Send", Color::blackColor(), normalImage, nullptr},
        {true, false, true, "Sent", Color::blackColor(), selectedImage, nullptr},
        {false, true, true, "Send", Color::blackColor(), normalImage, selectedImage},
        {false, false, false, "Send", Color::grayColor(), normalImage, nullptr},
        // Nothing set for selected + highlighted: the normal state's.
        {true, true, true, "Send", Color::blackColor(), normalImage, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.selected ? " selected" : "") +
                     (c.highlighted ? " highlighted" : "") + (c.enabled ? "" : " disabled"));
        // All three flags are set in every case, so no state carries over from the previous case.
        button->setEnabled(c.enabled);
        button->setSelected(c.selected);
        button->setHighlighted(c.highlighted);
        EXPECT_EQ(button->currentTitle(), c.title);
        EXPECT_EQ(button->titleLabel()->text(), c.title);
        EXPECT_EQ(button->currentTitleColor(), c.color);
        EXPECT_EQ(button->titleLabel()->textColor(), c.color);
        EXPECT_EQ(button->currentImage(), c.image);
        EXPECT_EQ(button->imageView()->image(), c.image);
        EXPECT_EQ(button->currentBackgroundImage(), c.background);
    }
    // title(state) returns only what was set for exactly that state, with no fallback to normal as
    // currentTitle has.
    EXPECT_EQ(button->title(ControlState::highlighted), std::nullopt);  // only what was set
}

TEST(Button, ImageAndTitleSitSideBySideInsideTheInsets) {
    Harness h;
    auto button = std::make_shared<Button>(Rect{0, 0, 200, 50});
    button->setImage(Image::filled(Color::redColor(), {20, 20}), ControlState::normal);
    button->setTitle("OK", ControlState::normal);
    h.show(button);
    Rect image = button->imageView()->frame();
    Rect title = button->titleLabel()->frame();
    // The image ends exactly where the title begins, and the pair together is centred in the
    // 200-point width; midY 25 is half the 50-point height.
    EXPECT_EQ(image.maxX(), title.minX());
    EXPECT_DOUBLE_EQ(image.minX() + (image.width() + title.width()) / 2, 100);  // centred together
    EXPECT_DOUBLE_EQ(image.midY(), 25);

    button->setContentHorizontalAlignment(ContentHorizontalAlignment::left);
    button->setContentEdgeInsets({0, 10, 0, 0});
    h.layout();
    EXPECT_DOUBLE_EQ(button->imageView()->frame().minX(), 10);

    // An image larger than its inset area is shown smaller: a 50 x 50 circle button.
    auto round = std::make_shared<Button>(Rect{0, 0, 50, 50});
    round->setImage(Image::filled(Color::redColor(), {40, 40}), ControlState::normal);
    round->setImageEdgeInsets({12, 12, 12, 12});
    h.show(round);
    // Insets of 12 leave 50 - 24 = 26 points each way, so the 40 x 40 image is shrunk to 26 x 26
    // at (12, 12), while sizeThatFits still reports the image's own 40 x 40.
    EXPECT_EQ(round->imageView()->frame(), Rect(12, 12, 26, 26));
    EXPECT_EQ(round->sizeThatFits({}), (Size{40, 40}));
}

TEST(PageControl, TapOnEitherHalfMovesOnePageWithinRange) {
    Harness h;
    auto pages = std::make_shared<PageControl>(Rect{0, 0, 200, 37});
    pages->setNumberOfPages(3);
    h.show(pages);
    Recorder r;
    r.attach(*pages);
    // x 150 is in the right half of the 200-point width and moves forward from 0 to 1 to 2; the
    // third tap at the last page changes nothing. The tap at x 10 goes back to 1, so three real
    // changes send valueChanged.
    h.tap({150, 10});
    h.tap({150, 10});
    h.tap({150, 10});  // already last
    EXPECT_EQ(pages->currentPage(), 2);
    h.tap({10, 10});
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "value"), 3);
    pages->setHidesForSinglePage(true);
    pages->setNumberOfPages(1);
    EXPECT_TRUE(pages->isHidden());
}

TEST(Toolbar, FlexibleSpacePushesTheDoneItemRightAndATapPerformsIt) {
    Harness h;
    auto bar = std::make_shared<Toolbar>(Rect{0, 0, 390, 25});
    int done = 0;
    auto doneItem = std::make_shared<BarButtonItem>(BarButtonSystemItem::done, std::weak_ptr<const void>(),
                                                    [&](BarButtonItem&) { ++done; });
    bar->setItems({BarButtonItem::flexibleSpace(), doneItem});
    bar->sizeToFit();
    h.show(bar);
    EXPECT_EQ(bar->frame().height(), Toolbar::defaultHeight);
    auto view = bar->viewForItem(*doneItem);
    ASSERT_NE(view, nullptr);
    // The flexible space takes all free width, pushing the done item's view to the right edge,
    // inset by edgeMargin.
    EXPECT_DOUBLE_EQ(view->frame().maxX(), 390 - Toolbar::edgeMargin);
    // tapText finds the done item's view by its "Done" title, and the tap runs the item's action
    // once.
    EXPECT_TRUE(h.tapText("Done"));
    EXPECT_EQ(done, 1);
}
