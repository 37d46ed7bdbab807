/*
 * Checks views on their own: hit testing, coordinate conversion, subview order and removal,
 * deferred layout, first-responder rules and window move hooks. Harness shows views in a window,
 * taps at window points and turns the run loop. The touch-logging and layout-counting views below
 * record what reaches them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/uikit/View.h"
#include "tests/support/Harness.h"

using namespace ui;
using ui::test::Harness;

namespace {

// A plain view with the given frame, for tests that need no overrides.
std::shared_ptr<View> box(Rect frame) {
    return std::make_shared<View>(frame);
}

// Records which view received which touch phase.
class ViewTouchLog : public View {
  public:
    using View::View;
    // Each override logs the phase and then calls the base, so unhandled touches go on up the
    // responder chain, as the front view's log in the hit test shows.
    void touchesBegan(const TouchSet& t, const Event* e) override {
        log += "began ";
        View::touchesBegan(t, e);
    }
    void touchesEnded(const TouchSet& t, const Event* e) override {
        log += "ended ";
        View::touchesEnded(t, e);
    }
    std::string log;
};

class CountingLayout : public View {
  public:
    using View::View;
    // Counts passes without calling the base, so the count is the only effect of a layout pass.
    void layoutSubviews() override { ++passes; }
    int passes = 0;
};

}  // namespace

TEST(HitTest, SkipsHiddenTransparentAndNonInteractiveViewsAndPicksTheDeepest) {
    struct Case {
        const char* name;
        void (*change)(View& front);
        bool frontWins;
    };
    // The alpha cases bracket the cut-off: 0.009 lets the tap fall through and 0.01 still takes
    // it.
    const Case cases[] = {
        {"visible", [](View&) {}, true},
        {"hidden", [](View& v) { v.setHidden(true); }, false},
        {"alpha 0", [](View& v) { v.setAlpha(0); }, false},
        {"alpha just below 0.01", [](View& v) { v.setAlpha(0.009); }, false},
        {"alpha 0.01", [](View& v) { v.setAlpha(0.01); }, true},
        {"not interactive", [](View& v) { v.setUserInteractionEnabled(false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        auto back = std::make_shared<ViewTouchLog>(Rect{0, 0, 200, 200});
        auto front = std::make_shared<ViewTouchLog>(Rect{50, 50, 100, 100});
        // inner sits at (10,10) in front, which is at (50,50), so the tap at (70,70) lands inside
        // inner.
        auto inner = std::make_shared<ViewTouchLog>(Rect{10, 10, 20, 20});  // window (60,60)-(80,80)
        front->addSubview(inner);
        h.show(back);
        // front is shown after back and is hit first whenever it can take touches.
        h.show(front);
        c.change(*front);

        // The tap is taken in every case, by inner or by back.
        EXPECT_TRUE(h.tap({70, 70}));
        if (c.frontWins) {
            EXPECT_EQ(inner->log, "began ended ");
            // Touches the deepest view does not handle travel up its chain.
            EXPECT_EQ(front->log, "began ended ");
            EXPECT_EQ(back->log, "");
        } else {
            // When front cannot take touches, its subview inner is skipped with it.
            EXPECT_EQ(inner->log, "");
            EXPECT_EQ(back->log, "began ended ");
        }
    }
}

TEST(HitTest, SubviewOutsideItsParentIsNotHitAndAHitTestOverrideLetsTouchesThrough) {
    // A view that gives touches on its bare area to what lies beneath.
    class PassThrough : public View {
      public:
        using View::View;
        // Returns null only when the hit is the overlay itself. Its bare area lets touches through
        // to under, while hits on its subviews still count.
        std::shared_ptr<View> hitTest(Point p, const Event* e) override {
            auto hit = View::hitTest(p, e);
            return hit.get() == this ? nullptr : hit;
        }
    };
    Harness h;
    auto under = box({0, 0, 300, 300});
    auto overlay = std::make_shared<PassThrough>(Rect{0, 0, 300, 300});
    auto child = box({10, 10, 50, 50});
    // outside spans 280 to 330, while the overlay spans 0 to 300.
    auto outside = box({280, 280, 50, 50});  // reaches past the overlay's bounds
    overlay->addSubview(child);
    overlay->addSubview(outside);
    h.show(under);
    h.show(overlay);

    EXPECT_EQ(h.viewAt({150, 150}), under);
    EXPECT_EQ(h.viewAt({20, 20}), child);
    // (290,290) lies inside the overlay too, so outside is hit there.
    EXPECT_EQ(h.viewAt({290, 290}), outside);
    // (310,310) is beyond the overlay and under, so the part of outside past its parent is not hit
    // and the window takes the point.
    EXPECT_EQ(h.viewAt({310, 310}), h.window());
}

TEST(Coordinates, ConvertThroughNestingBoundsOriginAndTransforms) {
    auto root = box({0, 0, 400, 400});
    auto outer = box({100, 50, 200, 200});
    auto inner = box({20, 30, 40, 40});
    root->addSubview(outer);
    outer->addSubview(inner);
    auto check = [&](Point in, Point expected) {
        Point out = inner->convertPointTo(in, root.get());
        EXPECT_NEAR(out.x, expected.x, 1e-9);
        EXPECT_NEAR(out.y, expected.y, 1e-9);
        Point back = inner->convertPointFrom(out, root.get());
        EXPECT_NEAR(back.x, in.x, 1e-9);
        EXPECT_NEAR(back.y, in.y, 1e-9);
    };

    // inner's origin (20,30) plus outer's (100,50) gives (120,80) in root.
    check({0, 0}, {120, 80});
    // A moved bounds origin scrolls the content up and left.
    outer->setBounds({{0, 10}, {200, 200}});
    // A bounds origin of (0,10) subtracts 10 from y: 80 becomes 70.
    check({0, 0}, {120, 70});
    outer->setBounds({{0, 0}, {200, 200}});
    // Scaling by 2 about the outer view's centre (200, 150).
    outer->setTransform(AffineTransform::scaling(2, 2));
    // inner's origin relative to outer's centre is (-80,-70). Doubled that is (-160,-140), and
    // adding the centre (200,150) gives (40,10).
    check({0, 0}, {200 + (20 - 100) * 2, 150 + (30 - 100) * 2});
    // The frame doubles to 400 by 400 about the same centre: 200-200 = 0 and 150-200 = -50.
    EXPECT_EQ(outer->frame(), Rect(0, -50, 400, 400));
    // A quarter turn clockwise maps local +x to screen +y.
    outer->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    // Rotating (-80,-70) a quarter turn gives (70,-80), and adding the centre gives (270,70).
    check({0, 0}, {200 - (30 - 100), 150 + (20 - 100)});
    // A point of one view in another view of the same tree.
    outer->setTransform({});
    auto sibling = box({300, 300, 50, 50});
    root->addSubview(sibling);
    Point p = inner->convertPointTo({5, 5}, sibling.get());
    // (5,5) in inner is (125,85) in root, and taking away the sibling's origin (300,300) gives
    // (-175,-215).
    EXPECT_EQ(p, (Point{125 - 300, 85 - 300}));
    // inner is in no window here, and with a null target the rect comes out in root's coordinates.
    EXPECT_EQ(inner->convertRectTo({0, 0, 10, 10}, nullptr), Rect(120, 80, 10, 10));
}

TEST(Hierarchy, OrderTagsAndRemoval) {
    auto root = box({0, 0, 100, 100});
    auto a = box({}), b = box({}), c = box({});
    a->setTag(1);
    b->setTag(2);
    c->setTag(3);
    root->addSubview(a);
    root->addSubview(b);
    root->insertSubview(c, 0);
    // insertSubview at index 0 puts c at the back, with a and b after it in the order they were
    // added.
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
    root->bringSubviewToFront(c);
    root->sendSubviewToBack(b);
    // Bringing c to the front gives {a,b,c}, then sending b to the back gives {b,a,c}.
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{b, a, c}));
    auto d = box({});
    d->setTag(4);
    root->insertSubviewAbove(d, b);
    root->insertSubviewBelow(box({}), b);
    // Inserting d above b gives {b,d,a,c}, and inserting a new view below b gives {x,b,d,a,c}, so
    // d is at index 2.
    EXPECT_EQ(root->subviews()[2], d);
    a->addSubview(root->viewWithTag(3));  // moving keeps one parent
    EXPECT_EQ(c->superview(), a);
    // viewWithTag still finds c one level down, so it searches the whole subtree.
    EXPECT_EQ(root->viewWithTag(3), c);
    root->addSubview(root);  // a view never contains itself
    a->addSubview(root);     // nor an ancestor
    // Neither add has any effect: root keeps no superview.
    EXPECT_EQ(root->superview(), nullptr);
    c->removeFromSuperview();
    EXPECT_EQ(root->viewWithTag(3), nullptr);
    EXPECT_EQ(c->superview(), nullptr);
}

TEST(Layout, MarkedViewsAreLaidOutOnceOnTheNextTurnOfTheRunLoop) {
    Harness h;
    auto view = std::make_shared<CountingLayout>(Rect{0, 0, 100, 100});
    h.show(view);
    // Showing the view lays it out once.
    EXPECT_EQ(view->passes, 1);
    view->setNeedsLayout();
    view->setNeedsLayout();
    view->setFrame({0, 0, 100, 100});  // same size: no new pass
    // Marking it twice and setting the same frame add no pass right away.
    EXPECT_EQ(view->passes, 1);
    h.advance(0);
    // One turn of the run loop lays out once for both marks.
    EXPECT_EQ(view->passes, 2);
    view->setFrame({0, 0, 120, 100});  // a new size lays out again
    h.advance(0);
    // A changed size marks the view again, and the next turn lays it out.
    EXPECT_EQ(view->passes, 3);
}

TEST(Responder, OneFirstResponderAtATimeAndEndEditingInsideAView) {
    class Editable : public View {
      public:
        using View::View;
        bool canBecomeFirstResponder() const override { return true; }
        bool canResignFirstResponder() const override { return resignable; }
        bool resignable = true;
    };
    Harness h;
    auto container = box({0, 0, 200, 200});
    auto a = std::make_shared<Editable>(Rect{});
    auto b = std::make_shared<Editable>(Rect{});
    container->addSubview(a);
    h.show(container);
    h.show(b);

    // container keeps the default answer and cannot become first responder.
    EXPECT_FALSE(container->becomeFirstResponder());
    EXPECT_TRUE(a->becomeFirstResponder());
    EXPECT_TRUE(b->becomeFirstResponder());
    // b taking over makes a resign, so only one first responder exists at a time.
    EXPECT_FALSE(a->isFirstResponder());
    b->resignable = false;
    EXPECT_FALSE(a->becomeFirstResponder());    // b refuses to let go
    // Succeeds because nothing inside container holds first responder, so there is nothing to
    // refuse.
    EXPECT_TRUE(container->endEditing(false));  // b is not inside the container
    EXPECT_FALSE(h.window()->endEditing(false));
    // Forcing ends b's editing even though it refuses to resign.
    EXPECT_TRUE(h.window()->endEditing(true));
    EXPECT_EQ(h.firstResponder(), nullptr);
    a->becomeFirstResponder();
    // Removing the first responder from its tree leaves no first responder.
    a->removeFromSuperview();  // leaving the tree ends editing
    EXPECT_EQ(h.firstResponder(), nullptr);
}

TEST(Window, MoveHooksReachTheWholeSubtree) {
    class Hooks : public View {
      public:
        using View::View;
        // Logs "in" or "out" according to whether the view has a window after the move.
        void didMoveToWindow() override { log += window() ? "in " : "out "; }
        std::string log;
    };
    Harness h;
    auto parent = box({});
    auto child = std::make_shared<Hooks>(Rect{});
    parent->addSubview(child);
    // Adding to a parent outside any window does not reach the hook.
    EXPECT_EQ(child->log, "");
    h.show(parent);
    parent->removeFromSuperview();
    // Showing the parent and then removing it both reach the child, one level below.
    EXPECT_EQ(child->log, "in out ");
}
