/*
 * Tests ScrollView dragging, flinging and deceleration, paging, bouncing, touch cancelling,
 * animated offsets and zooming, using a Harness whose virtual clock moves only through advance and
 * a ScrollDriver that synthesises drags and flings. ScrollRecorder is the delegate: it logs
 * callbacks in order, counts scroll notifications, keeps the release velocity, can replace the
 * resting target, and supplies the zoom view. The fixture shows a 300 by 400 view over 4000 points
 * of content, so the vertical offset runs from 0 to 3600.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/uikit/ScrollView.h"
#include "tests/support/Harness.h"
#include "tests/support/ScrollDriver.h"

using namespace ui;
using ui::test::Harness;
using ui::test::ScrollDriver;

namespace {

// Writes down what the scroll view tells it, and may change where a drag comes to rest.
class ScrollRecorder : public ScrollViewDelegate {
  public:
    // Names of the delegate callbacks in the order they came. didScroll fires on every step, so it
    // is counted in scrolls instead.
    std::vector<std::string> calls;
    int scrolls = 0;
    Point velocity;
    // When set, it replaces the target offset that willEndDragging receives.
    std::optional<Point> retarget;
    // Returned by viewForZoomingInScrollView as the view that zooming scales.
    std::shared_ptr<View> zoomView;
    // The scale passed to the last didEndZooming.
    double endedScale = 0;

    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
    // target is an in-out parameter; writing it moves where the drag comes to rest.
    void scrollViewWillEndDragging(ScrollView&, Point v, Point& target) override {
        calls.push_back("willEndDragging");
        velocity = v;
        if (retarget) {
            target = *retarget;
        }
    }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        calls.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { calls.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("didEndDecelerating"); }
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
    void scrollViewDidZoom(ScrollView&) override { calls.push_back("didZoom"); }
    void scrollViewDidEndZooming(ScrollView&, const std::shared_ptr<View>&, double scale) override {
        calls.push_back("didEndZooming");
        endedScale = scale;
    }
};

// A plain view that notes its touches and passes them on, as labels and cells do.
class TouchNotes : public View {
  public:
    using View::View;
    std::vector<std::string> phases;
    void touchesBegan(const TouchSet& t, const Event* e) override {
        phases.push_back("began");
        // The touch is passed on to View after being noted, as the class comment says.
        View::touchesBegan(t, e);
    }
    void touchesEnded(const TouchSet& t, const Event* e) override {
        phases.push_back("ended");
        View::touchesEnded(t, e);
    }
    void touchesCancelled(const TouchSet& t, const Event* e) override {
        phases.push_back("cancelled");
        View::touchesCancelled(t, e);
    }
};

// One scroll view, delegate and driver per test; cases inside a test share them and reset the
// offset themselves.
struct ScrollFixture : ::testing::Test {
    Harness harness;
    ScrollDriver driver{harness};
    std::shared_ptr<ScrollRecorder> recorder = std::make_shared<ScrollRecorder>();
    std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect{0, 0, 300, 400});

    void SetUp() override {
        // 4000 points of content minus 400 of bounds gives a maximum offset of 3600. The width
        // equals the bounds, so there is no horizontal scrolling.
        scroll->setContentSize({300, 4000});
        // The delegate is set before the view is shown.
        scroll->setDelegate(recorder);
        harness.show(scroll);
    }
};

}  // namespace

// The finger flings upward at 3000 points per second. The delegate receives +3000, the direction
// the content moves.
TEST_F(ScrollFixture, FlingDeceleratesOnTheVirtualClock) {
    driver.fling(scroll, {0, -3000});
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"willBeginDragging", "willEndDragging", "didEndDragging(decelerate)",
                                        "willBeginDecelerating"}));
    EXPECT_NEAR(recorder->velocity.y, 3000, 1e-6);
    EXPECT_EQ(recorder->velocity.x, 0);
    // 300 points of the drag happened before the lift.
    double lifted = scroll->contentOffset().y;
    EXPECT_NEAR(lifted, 300, 1e-6);
    EXPECT_TRUE(scroll->isDecelerating());

    int before = recorder->scrolls;
    // One tenth of a second of virtual time must produce more didScroll calls and move the content
    // further.
    harness.advance(0.1);
    EXPECT_GT(recorder->scrolls, before);
    EXPECT_GT(scroll->contentOffset().y, lifted);
    // Three seconds is enough for this fling to come to rest and report didEndDecelerating.
    harness.advance(3);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(recorder->calls.back(), "didEndDecelerating");
    // The lift speed runs out over v * r / (1 - r) / 1000 points at the normal rate.
    EXPECT_NEAR(scroll->contentOffset().y, 300 + 3000 * 0.998 / 0.002 / 1000, 1e-6);
}

// Each case drags from one point to another, optionally paging or retargeting, and gives where it
// must come to rest. Page size is the 400-point height. A 150-point slow drag stays below half a
// page and returns to 0. 250 points passes half a page and goes to 400. A release while still
// moving with 100 points also goes to the next page. A 99999 target is clamped to 3600.
TEST_F(ScrollFixture, RestingPlaceOfADrag) {
    struct Case {
        const char* name;
        bool paging;
        std::optional<Point> retarget;
        Point from, to;
        double hold;
        double expected;
    };
    const Case cases[] = {
        {"held still: stays", false, {}, {150, 300}, {150, 100}, 0.2, 200},
        {"past the top: back to it", false, {}, {150, 100}, {150, 300}, 0.2, 0},
        {"delegate moves the target", false, Point{0, 1000}, {150, 300}, {150, 100}, 0, 1000},
        {"target outside the range is clamped", false, Point{0, 99999}, {150, 300}, {150, 100}, 0, 3600},
        {"paging, slow: back to the page", true, {}, {150, 300}, {150, 150}, 0.2, 0},
        {"paging, past half: the next page", true, {}, {150, 350}, {150, 100}, 0.2, 400},
        {"paging, quick: the next page", true, {}, {150, 300}, {150, 200}, 0, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared across cases, so each case resets offset, paging and retarget.
        scroll->setContentOffset({0, 0});
        scroll->setPagingEnabled(c.paging);
        recorder->retarget = c.retarget;
        // c.hold is the last argument. A hold of 0 releases while the finger still moves, as the
        // delegate and quick paging cases need.
        driver.drag(scroll, c.from, c.to, 0.2, c.hold);
        // Three seconds lets any deceleration, bounce or page snap finish before the offset is
        // read.
        harness.advance(3);
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y, c.expected);
        EXPECT_FALSE(scroll->isDragging());
    }
}

// A tap reaches the subview as began then ended. A 5-point move stays within the slop and starts
// nothing. A further move starts dragging and cancels the subview's touch, and lifting adds
// nothing more.
TEST_F(ScrollFixture, ADragCancelsTheTouchOfTheSubviewAndATapDoesNot) {
    auto notes = std::make_shared<TouchNotes>(Rect{0, 0, 300, 200});
    scroll->addSubview(notes);
    harness.settle();
    harness.tap({100, 100});
    EXPECT_EQ(notes->phases, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(scroll->contentOffset().y, 0);

    notes->phases.clear();
    auto touch = harness.touchDown({100, 150});
    harness.touchMove(touch, {100, 145});  // within the slop
    EXPECT_EQ(notes->phases, (std::vector<std::string>{"began"}));
    EXPECT_FALSE(scroll->isDragging());
    harness.touchMove(touch, {100, 100});
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_EQ(notes->phases, (std::vector<std::string>{"began", "cancelled"}));
    // The offset equals the whole 50-point move from touch-down; the slop is not subtracted.
    EXPECT_EQ(scroll->contentOffset().y, 50);
    harness.touchUp(touch);
    // After a cancel, the touch's end is not delivered to the subview.
    EXPECT_EQ(notes->phases.size(), 2u);

    // No scrolling when it is turned off, or along an axis the content does not exceed.
    scroll->setContentOffset({0, 0});
    // With scrolling off, a 200-point drag leaves the offset unchanged.
    scroll->setScrollEnabled(false);
    driver.drag(scroll, {150, 300}, {150, 100});
    EXPECT_EQ(scroll->contentOffset().y, 0);
    scroll->setScrollEnabled(true);
    // A horizontal drag does nothing, since the content is no wider than the view.
    driver.drag(scroll, {250, 300}, {50, 300});
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
}

// Without bouncing, a drag down past the top stays at 0. With it, a 200-point drag down shows
// -100.
TEST_F(ScrollFixture, WithoutBouncingADragStopsAtTheEdges) {
    scroll->setBounces(false);
    auto touch = harness.touchDown({150, 100});
    harness.touchMove(touch, {150, 350});
    EXPECT_EQ(scroll->contentOffset().y, 0);
    harness.touchUp(touch);
    scroll->setBounces(true);
    touch = harness.touchDown({150, 100});
    harness.touchMove(touch, {150, 300});
    EXPECT_EQ(scroll->contentOffset().y, -100);  // half the finger's way past the top
    harness.touchUp(touch);
}

// An animated offset change does not move at once, is partway there at half the duration, and is
// exact after one and a half durations.
TEST_F(ScrollFixture, AnimatedOffsetArrivesAfterTheDuration) {
    scroll->setContentOffset({0, 800}, true);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    harness.advance(ScrollView::animationDuration / 2);
    EXPECT_GT(scroll->contentOffset().y, 0);
    harness.advance(ScrollView::animationDuration);
    EXPECT_EQ(scroll->contentOffset().y, 800);
    // A touch stops a moving content where it is, and that touch is no tap.
    scroll->setContentOffset({0, 0}, true);
    harness.advance(0.1);
    // The offset part-way through the animated return to 0, where the touch should freeze it.
    double at = scroll->contentOffset().y;
    harness.tap({150, 200});
    harness.advance(1);
    // A second later the offset is unchanged, so the touch stopped the animation and scrolled
    // nothing.
    EXPECT_EQ(scroll->contentOffset().y, at);
}

// Content size matches the image, so zoom scale 1 shows it whole. A request for 4 is clamped to
// 2.5, giving 750 by 1000 content. Zooming to a 150 by 200 rect gives scale 2 at offset 0. 0.5 is
// clamped up to 1.
TEST_F(ScrollFixture, ZoomScalesTheViewWithinTheLimits) {
    auto image = std::make_shared<View>(Rect{0, 0, 300, 400});
    scroll->addSubview(image);
    scroll->setContentSize({300, 400});
    recorder->zoomView = image;
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(2.5);

    scroll->setZoomScale(4);
    EXPECT_EQ(scroll->zoomScale(), 2.5);
    EXPECT_EQ(scroll->contentSize(), (Size{750, 1000}));
    EXPECT_EQ(image->frame(), (Rect{0, 0, 750, 1000}));
    // The centre stays in the middle: (150, 200) of the image.
    EXPECT_EQ(scroll->contentOffset(), (Point{150 * 2.5 - 150, 200 * 2.5 - 200}));
    // An unanimated scale change reports didZoom only, with no didEndZooming.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"didZoom"}));

    recorder->calls.clear();
    scroll->zoomToRect({0, 0, 150, 200}, true);
    // The rect is half the view in each direction: 300 / 150 = 400 / 200 = 2.
    EXPECT_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    // The animated zoom reports isZooming and one didZoom at once; didEndZooming comes only after
    // the animation's duration.
    EXPECT_TRUE(scroll->isZooming());
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"didZoom"}));
    harness.advance(ScrollView::animationDuration);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"didZoom", "didEndZooming"}));
    EXPECT_EQ(recorder->endedScale, 2);

    scroll->setZoomScale(0.5);
    EXPECT_EQ(scroll->zoomScale(), 1);
    EXPECT_EQ(image->frame(), (Rect{0, 0, 300, 400}));
}
