/*
 * Exercises free view helpers (corner radius, border, shake animation, image and dashed-border
 * masks, content capture, a done toolbar) and three small view classes: a touch pass-through view,
 * a padded text field and a page control. Most tests build views directly and read back layer or
 * geometry state. The touch and editing tests instead show views in a fresh test harness that
 * delivers taps to whatever lies on top. No state is shared between tests.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/KeyframeAnimation.h"
#include "platform/uikit/Layer.h"
#include "tests/support/Harness.h"
#include "ui/layout/CustomPageControl.h"
#include "ui/layout/InsetTextField.h"
#include "ui/layout/PassThroughView.h"
#include "ui/layout/ViewExtensions.h"

namespace {

using ui::Rect;

// Clipping follows the radius: a radius of 6 turns clipsToBounds on and 0 turns it off again,
// while border width and colour read back as set.
TEST(ViewExtensionsTest, CornerRadiusClipsOnlyWhenAboveZero) {
    ui::View view(Rect{0, 0, 40, 40});
    setCornerRadius(view, 6);
    EXPECT_EQ(cornerRadius(view), 6);
    EXPECT_TRUE(view.clipsToBounds());
    setCornerRadius(view, 0);
    EXPECT_FALSE(view.clipsToBounds());
    setBorderWidth(view, 2);
    setBorderColor(view, ui::Color::redColor());
    EXPECT_EQ(borderWidth(view), 2);
    EXPECT_EQ(borderColor(view), ui::Color::redColor());
    // The border colour is optional, so passing nullopt clears it and the getter then reads as
    // empty.
    setBorderColor(view, std::nullopt);
    EXPECT_FALSE(borderColor(view));
}

TEST(ViewExtensionsTest, ShakeAndMasks) {
    ui::View view(Rect{0, 0, 100, 80});
    // Shake registers a keyframe animation under the key "shake" that moves the layer vertically
    // between -10 and 0 twice over 0.7 seconds.
    shake(view);
    const auto* animation = view.layer().animation("shake");
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->keyPath, "transform.translation.y");
    EXPECT_EQ(animation->values, (std::vector<double>{-10, 0, -10, 0}));
    EXPECT_EQ(animation->duration, 0.7);

    // An image name that finds nothing still installs a mask layer sized to the bounds, only with
    // no contents.
    setImageMask(view, "no-such-image");
    ASSERT_TRUE(view.layer().mask());
    EXPECT_FALSE(view.layer().mask()->contents);
    EXPECT_EQ(view.layer().mask()->frame, view.bounds());

    // With true and the even-odd rule, the given rect becomes a hole. (15,15) lies inside
    // {10,10,20,20}, which spans 10 to 30, so it is excluded. (50,50) lies outside that rect but
    // inside the bounds, so it is kept.
    setDashedBorder(view, true, {10, 10, 20, 20});
    auto shape = std::dynamic_pointer_cast<ui::ShapeLayer>(view.layer().mask());
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->fillRule, ui::FillRule::evenOdd);
    EXPECT_EQ(shape->lineDashPattern, (std::vector<double>{2, 2}));
    EXPECT_FALSE(shape->path.contains({15, 15}, shape->fillRule));
    EXPECT_TRUE(shape->path.contains({50, 50}, shape->fillRule));
    // With false the same rect is kept and everything around it is excluded, the reverse of the
    // case above.
    setDashedBorder(view, false, {10, 10, 20, 20});
    shape = std::dynamic_pointer_cast<ui::ShapeLayer>(view.layer().mask());
    EXPECT_TRUE(shape->path.contains({15, 15}, shape->fillRule));
    EXPECT_FALSE(shape->path.contains({50, 50}, shape->fillRule));
}

// The cover is shown after the button below, so it lies on top over the same frame. The tap at
// (150,250) misses the inner button, which covers window x 0..50 and y 100..150, so it passes
// through to the button below. The tap at (20,120) lands on the inner button at cover-local
// (20,20), and the cover keeps it.
TEST(ViewExtensionsTest, PassThroughViewLetsTheBareAreaThroughButNotItsButtons) {
    ui::test::Harness harness;
    auto below = std::make_shared<ui::Button>(Rect{0, 100, 200, 200});
    int belowTaps = 0;
    below->addAction([&](ui::Control&, const ui::Event*) { ++belowTaps; }, ui::ControlEvent::touchUpInside);
    auto cover = std::make_shared<PassThroughView>(Rect{0, 100, 200, 200});
    auto inner = std::make_shared<ui::Button>(Rect{0, 0, 50, 50});
    int innerTaps = 0;
    inner->addAction([&](ui::Control&, const ui::Event*) { ++innerTaps; }, ui::ControlEvent::touchUpInside);
    cover->addSubview(inner);
    harness.show(below);
    harness.show(cover);
    harness.tap(ui::Point{150, 250});
    harness.tap(ui::Point{20, 120});
    EXPECT_EQ(belowTaps, 1);
    EXPECT_EQ(innerTaps, 1);
}

// The captured area is 1500 points tall inside a 600-point viewport. The image must still be
// 300x1500, and each band must show its own colour: y 10 lies in red (0..500), y 700 in green
// (500..1000) and y 1450 in blue (1000..1500).
TEST(ViewExtensionsTest, CaptureContentTakesEveryPageAndKeepsTheScrollPosition) {
    auto scroll = std::make_shared<ui::ScrollView>(Rect{0, 0, 300, 600});
    scroll->setContentSize({300, 1700});
    auto area = std::make_shared<ui::View>(Rect{0, 100, 300, 1500});
    const ui::Color bands[] = {ui::Color::redColor(), ui::Color::greenColor(), ui::Color::blueColor()};
    for (int i = 0; i < 3; ++i) {
        auto band = std::make_shared<ui::View>(Rect{0, i * 500.0, 300, 500});
        band->setBackgroundColor(bands[i]);
        area->addSubview(band);
    }
    scroll->addSubview(area);
    // A nonzero offset lets the last check prove that capturing restores the scroll position
    // rather than leaving it at some page.
    scroll->setContentOffset({0, 40});

    auto image = captureContent(*scroll, *area);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (ui::Size{300, 1500}));
    EXPECT_EQ(image->pixel(10, 10), (ui::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(image->pixel(10, 700), (ui::Pixel{0, 255, 0, 255}));
    EXPECT_EQ(image->pixel(10, 1450), (ui::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(scroll->contentOffset(), (ui::Point{0, 40}));
}

// The toolbar has two items, the second titled "Done". Calling onClickDone ends editing of
// whichever field is first responder.
TEST(ViewExtensionsTest, DoneBarClosesTheFieldBeingEdited) {
    ui::test::Harness harness;
    auto field = std::make_shared<InsetTextField>(Rect{0, 100, 200, 40});
    field->setInputAccessoryView(doneToolbar(*field));
    harness.show(field);
    onClickDone();  // nothing is being edited: nothing happens
    ASSERT_TRUE(harness.tap(field));
    EXPECT_TRUE(field->isFirstResponder());
    auto bar = std::dynamic_pointer_cast<ui::Toolbar>(field->inputAccessoryView());
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->items().size(), 2u);
    EXPECT_EQ(bar->items()[1]->title(), "Done");
    onClickDone();
    EXPECT_FALSE(field->isFirstResponder());
}

// A 200x40 field yields {10,5,180,30}: 10 points of padding on each side (200 - 2*10 = 180) and 5
// on top and bottom (40 - 2*5 = 30), the same for display and editing.
TEST(InsetTextFieldTest, TextSitsInsideThePadding) {
    InsetTextField field(Rect{0, 0, 200, 40});
    EXPECT_EQ(field.textRectForBounds(field.bounds()), (Rect{10, 5, 180, 30}));
    EXPECT_EQ(field.editingRectForBounds(field.bounds()), (Rect{10, 5, 180, 30}));
}

// Three 8-point dots with 10-point gaps span 3*8 + 2*10 = 44 points. In a 100-point width that
// starts at (100-44)/2 = 28, so origins step by 18 to 46 and 64, and y is (20-8)/2 = 6.
TEST(CustomPageControlTest, DotsAreCentredTenPointsApart) {
    CustomPageControl control(Rect{0, 0, 100, 20});
    control.setNumberOfPages(3);
    auto frames = control.dotFrames(control.bounds(), {8, 8});
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], (Rect{28, 6, 8, 8}));
    EXPECT_EQ(frames[1].origin.x, 46);
    EXPECT_EQ(frames[2].origin.x, 64);
}

}  // namespace
