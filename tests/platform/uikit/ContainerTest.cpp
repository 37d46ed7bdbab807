/*
 * Tests layout and display containers through a test harness: stack views placing their arranged
 * children, an image view stepping through animation frames on the harness clock, an activity
 * indicator's visibility, and the harness's own view lookup and tree dump. Sized is a view that
 * reports a fixed intrinsic size, so stack results can be worked out by hand. Tests that need
 * layout or time hand their views to a Harness with show, then drive it with settle or advance
 * before checking frames.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/StackView.h"
#include "tests/support/Harness.h"

using namespace ui;
using ui::test::Harness;

namespace {

// A view of a fixed intrinsic size.
class Sized : public View {
  public:
    explicit Sized(Size s) : size_(s) {}
    Size intrinsicContentSize() const override { return size_; }

  private:
    Size size_;
};

}  // namespace

TEST(StackView, PlacesArrangedViewsByAxisDistributionAndAlignment) {
    struct Case {
        const char* name;
        LayoutAxis axis;
        StackDistribution distribution;
        StackAlignment alignment;
        std::vector<Rect> expected;  // a, b (hidden) is skipped, c
    };
    // The frame is 100 x 200 with spacing 10 and b hidden, so only a (30 x 20) and d (10 x 40) are
    // placed, with one gap between them. Vertical fill: a keeps height 20, and d starts at 20 + 10
    // and takes the remaining 170. Centred: x = (100 - 30) / 2 = 35 and (100 - 10) / 2 = 45. Fill
    // equally: (100 - 10) / 2 = 45 wide each. Trailing: y = 200 - 20 = 180 and 200 - 40 = 160,
    // with d stretched to 100 - 40 = 60.
    const Case cases[] = {
        {"vertical fill",
         LayoutAxis::vertical,
         StackDistribution::fill,
         StackAlignment::fill,
         {{0, 0, 100, 20}, {0, 30, 100, 170}}},
        {"vertical centred",
         LayoutAxis::vertical,
         StackDistribution::fill,
         StackAlignment::center,
         {{35, 0, 30, 20}, {45, 30, 10, 170}}},
        {"horizontal equal",
         LayoutAxis::horizontal,
         StackDistribution::fillEqually,
         StackAlignment::leading,
         {{0, 0, 45, 20}, {55, 0, 45, 40}}},
        {"horizontal trailing",
         LayoutAxis::horizontal,
         StackDistribution::fill,
         StackAlignment::trailing,
         {{0, 180, 30, 20}, {40, 160, 60, 40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = std::make_shared<Sized>(Size{30, 20});
        auto b = std::make_shared<Sized>(Size{50, 50});
        auto d = std::make_shared<Sized>(Size{10, 40});
        auto stack = std::make_shared<StackView>(std::vector<std::shared_ptr<View>>{a, b, d});
        stack->setFrame({0, 0, 100, 200});
        stack->setAxis(c.axis);
        stack->setDistribution(c.distribution);
        stack->setAlignment(c.alignment);
        stack->setSpacing(10);
        // The hidden b takes no place and adds no gap, which is why d follows a after a single
        // spacing.
        b->setHidden(true);
        stack->layoutIfNeeded();
        EXPECT_EQ(a->frame(), c.expected[0]);
        EXPECT_EQ(d->frame(), c.expected[1]);
    }
}

TEST(StackView, ShowingAnArrangedViewAgainReopensItsPlace) {
    Harness h;
    auto a = std::make_shared<Sized>(Size{30, 20});
    auto b = std::make_shared<Sized>(Size{30, 20});
    auto stack = std::make_shared<StackView>(std::vector<std::shared_ptr<View>>{a, b});
    stack->setAxis(LayoutAxis::vertical);
    stack->setFrame({0, 0, 100, 40});
    a->setHidden(true);
    h.show(stack);
    // With a hidden, b moves up to the top; once a is shown and the harness settles, b sits right
    // below a's 20-point height, since this stack sets no spacing.
    EXPECT_EQ(b->frame().y(), 0);
    a->setHidden(false);
    h.settle();
    EXPECT_EQ(b->frame().y(), 20);
    // Removing b from its superview also drops it from the arranged list, leaving only a.
    b->removeFromSuperview();
    EXPECT_EQ(stack->arrangedSubviews().size(), 1u);
}

TEST(ImageView, AnimationStepsThroughItsFramesOnTheRunLoop) {
    Harness h;
    auto frames = std::vector{Image::filled(Color::redColor()), Image::filled(Color::greenColor()),
                              Image::filled(Color::blueColor())};
    auto still = Image::filled(Color::blackColor());
    auto view = std::make_shared<ImageView>(still);
    view->setAnimationImages(frames);
    // Three frames over 0.3 seconds give 0.1 seconds per frame; with a repeat count of 1, the
    // sample at 0.3 shows the still image again and the animation has stopped.
    view->setAnimationDuration(0.3);
    view->setAnimationRepeatCount(1);
    h.show(view);
    view->startAnimating();
    std::vector<std::shared_ptr<Image>> seen{view->displayedImage()};
    for (int i = 0; i < 3; ++i) {
        h.advance(0.1);
        seen.push_back(view->displayedImage());
    }
    EXPECT_EQ(seen, (std::vector{frames[0], frames[1], frames[2], still}));
    EXPECT_FALSE(view->isAnimating());
}

TEST(ActivityIndicator, HidesWhenStopped) {
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::large);
    // A new spinner starts hidden because it is not animating, and the large style gives it a 37 x
    // 37 frame.
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_EQ(spinner->frame().size, (Size{37, 37}));
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    // Turning hidesWhenStopped off before stopping keeps the spinner visible.
    spinner->setHidesWhenStopped(false);
    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isHidden());
}

TEST(Harness, FindsByTextTagAndClassAndDumpsTheTree) {
    Harness h;
    auto panel = std::make_shared<View>(Rect{0, 0, 390, 100});
    auto title = std::make_shared<Label>(Rect{10, 10, 200, 20});
    title->setText("조직도");
    auto hiddenLabel = std::make_shared<Label>(Rect{10, 40, 200, 20});
    hiddenLabel->setText("Secret");
    hiddenLabel->setHidden(true);
    auto ok = std::make_shared<Button>(Rect{300, 10, 80, 30});
    ok->setTitle("OK", ControlState::normal);
    ok->setTag(7);
    panel->addSubview(title);
    panel->addSubview(hiddenLabel);
    panel->addSubview(ok);
    h.show(panel);

    EXPECT_EQ(h.findByText("조직도"), title);
    // findByText skips hidden views unless its second argument is false.
    EXPECT_EQ(h.findByText("Secret"), nullptr);
    EXPECT_EQ(h.findByText("Secret", false), hiddenLabel);
    EXPECT_EQ(h.findByTag(7), ok);
    EXPECT_EQ(h.findAll<Label>().size(), 3u);  // the button's title label too
    EXPECT_EQ(h.findFirst<Button>(), ok);
    EXPECT_FALSE(h.tap(hiddenLabel));

    // The title is centred in the button; the empty image view sits where the content starts.
    Rect t = ok->titleLabel()->frame();
    // Formats a number with default stream output, so the expected dump can embed the title
    // label's computed frame instead of fixed digits.
    auto n = [](double v) {
        std::ostringstream out;
        out << v;
        return out.str();
    };
    // The dump lists each view's class, frame, quoted text and a hidden flag, indenting children
    // two spaces per level; y 15 is the vertical middle of the 30-point-high button.
    EXPECT_EQ(ui::test::ViewQuery::dump(*panel),
              "View (0,0,390,100)\n"
              "  Label (10,10,200,20) \"조직도\"\n"
              "  Label (10,40,200,20) \"Secret\" hidden\n"
              "  Button (300,10,80,30) \"OK\"\n"
              "    ImageView (" +
                  n(t.x()) +
                  ",15,0,0) hidden\n"
                  "    Label (" +
                  n(t.x()) + "," + n(t.y()) + "," + n(t.width()) + "," + n(t.height()) + ") \"OK\"\n");
    // The title frame is in the button's coordinates, so a centred title has midX 80 / 2 = 40.
    EXPECT_DOUBLE_EQ(t.midX(), 40);
}
