/*
 * Tests gesture recognisers against the touches the views themselves get: long-press timing, a
 * single tap waiting for a double tap to fail, a button winning over a surrounding tap,
 * cancelsTouchesInView, delegate gating, swipe directions, pan translation and velocity, and
 * expired targets. TouchLog records which touch callbacks reach the view, so a test can tell a
 * touch that ended normally from one a recogniser cancelled. Fixture gives each test a
 * ControllerHarness with a 390 x 400 pad shown, and centre, at (195, 300), lies inside it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/uikit/Button.h"
#include "platform/uikit/LongPressGestureRecognizer.h"
#include "platform/uikit/PanGestureRecognizer.h"
#include "platform/uikit/SwipeGestureRecognizer.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "tests/support/ControllerHarness.h"

using namespace ui;
using ui::test::ControllerHarness;
using ui::test::Harness;

namespace {

// Records the touches the views themselves get.
class TouchLog : public View {
  public:
    using View::View;
    std::vector<std::string> calls;
    void touchesBegan(const TouchSet&, const Event*) override { calls.push_back("began"); }
    void touchesEnded(const TouchSet&, const Event*) override { calls.push_back("ended"); }
    void touchesCancelled(const TouchSet&, const Event*) override { calls.push_back("cancelled"); }
};

struct Fixture {
    ControllerHarness h;
    std::shared_ptr<TouchLog> pad = std::make_shared<TouchLog>(Rect{0, 100, 390, 400});
    Point centre{195, 300};
    Fixture() { h.show(pad); }
};

}  // namespace

TEST(LongPress, FiresAfterItsDurationOnTheClockAndNotBefore) {
    struct Case {
        double held;
        bool began;
    };
    // 0.29 stays under the 0.3 minimum, and 0.3 shows the press counts once the clock reaches the
    // minimum exactly; a new Fixture per case keeps the cases apart.
    for (auto c : {Case{0.29, false}, Case{0.3, true}, Case{1.0, true}}) {
        SCOPED_TRACE(c.held);
        Fixture f;
        auto press = std::make_shared<LongPressGestureRecognizer>();
        press->setMinimumPressDuration(0.3);
        std::vector<GestureRecognizerState> states;
        press->addAction([&](GestureRecognizer& g) { states.push_back(g.state()); });
        f.pad->addGestureRecognizer(press);

        auto touch = f.h.touchDown(f.centre);
        f.h.advance(c.held);
        EXPECT_EQ(!states.empty(), c.began);
        f.h.touchUp(touch);
        // Released after beginning, the press reports began then ended and the view's touch is
        // cancelled; released too early, no action runs and the view sees a normal end. Either way
        // the recogniser returns to possible.
        if (c.began) {
            EXPECT_EQ(states, (std::vector{GestureRecognizerState::began, GestureRecognizerState::ended}));
            // Once it began, the view's touch was cancelled.
            EXPECT_EQ(f.pad->calls, (std::vector<std::string>{"began", "cancelled"}));
        } else {
            EXPECT_TRUE(states.empty());
            EXPECT_EQ(f.pad->calls, (std::vector<std::string>{"began", "ended"}));
        }
        EXPECT_EQ(press->state(), GestureRecognizerState::possible);
    }
}

TEST(LongPress, MovingAwayBeforeTheDurationFailsIt) {
    Fixture f;
    auto press = std::make_shared<LongPressGestureRecognizer>();
    int calls = 0;
    press->addAction([&](GestureRecognizer&) { ++calls; });
    f.pad->addGestureRecognizer(press);
    auto touch = f.h.touchDown(f.centre);
    // A 30-point move before the 0.3-second minimum fails the press, so even waiting one second
    // gives no action.
    f.h.touchMove(touch, {f.centre.x + 30, f.centre.y});
    f.h.advance(1);
    f.h.touchUp(touch);
    EXPECT_EQ(calls, 0);
    // The failure lasts only for that touch: a fresh 0.6-second press is recognised.
    EXPECT_TRUE(f.h.longPress(f.centre, 0.6));
    EXPECT_EQ(calls, 2);  // began and ended
}

TEST(RequireToFail, ASingleTapWaitsUntilTheDoubleTapHasFailed) {
    Fixture f;
    std::vector<std::string> fired;
    auto single =
        std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { fired.push_back("single"); });
    auto twice =
        std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { fired.push_back("double"); });
    twice->setNumberOfTapsRequired(2);
    // single may only recognise once twice fails, which for a lone tap happens when
    // maximumTapInterval passes with no second tap.
    single->requireGestureRecognizerToFail(twice);
    f.pad->addGestureRecognizer(single);
    f.pad->addGestureRecognizer(twice);

    // One tap: held while a second tap may still come, then recognised.
    f.h.tap(f.centre);
    EXPECT_TRUE(fired.empty());
    f.h.advance(TapGestureRecognizer::maximumTapInterval - 0.05);
    EXPECT_TRUE(fired.empty());
    f.h.advance(0.05);
    EXPECT_EQ(fired, (std::vector<std::string>{"single"}));

    // Two taps: the double tap wins and the single one never fires.
    fired.clear();
    f.h.tap(f.centre);
    f.h.advance(0.1);
    // The second tap 0.1 seconds later completes the double tap, so twice succeeds and single,
    // which needed it to fail, never fires.
    f.h.tap(f.centre);
    f.h.advance(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"double"}));

    // And both are ready for the next gesture.
    fired.clear();
    f.h.tap(f.centre);
    f.h.advance(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"single"}));
}

TEST(Tap, AButtonsOwnTapWinsOverATapRecogniserAroundIt) {
    Fixture f;
    int recognised = 0;
    int pressed = 0;
    auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++recognised; });
    f.pad->addGestureRecognizer(tap);
    auto button = std::make_shared<Button>(Rect{10, 10, 100, 44});
    button->addAction([&](Control&, const Event*) { ++pressed; }, ControlEvent::touchUpInside);
    f.pad->addSubview(button);

    // The tap lands on the button inside pad and runs its touchUpInside action, not the pad's
    // recogniser; the tap at the centre, clear of the button, reaches the recogniser.
    EXPECT_TRUE(f.h.tap(button));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(recognised, 0);
    f.h.tap(f.centre);
    EXPECT_EQ(recognised, 1);
}

TEST(Tap, RecognisersRunOnAPlainWindowAsOnTheApplicationsWindow) {
    Harness h;
    auto pad = std::make_shared<TouchLog>(Rect{0, 100, 390, 400});
    h.show(pad);
    int recognised = 0;
    pad->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++recognised; }));

    h.tap({195, 300});
    EXPECT_EQ(recognised, 1);
    // A plain Harness is enough: the recogniser still fires and cancels the view's touch.
    EXPECT_EQ(pad->calls, (std::vector<std::string>{"began", "cancelled"}));
}

TEST(Tap, CancelsTouchesInViewDecidesWhatTheViewHears) {
    for (bool cancels : {true, false}) {
        SCOPED_TRACE(cancels);
        Fixture f;
        auto tap = std::make_shared<TapGestureRecognizer>([](GestureRecognizer&) {});
        tap->setCancelsTouchesInView(cancels);
        f.pad->addGestureRecognizer(tap);
        f.h.tap(f.centre);
        EXPECT_EQ(f.pad->calls, (std::vector<std::string>{"began", cancels ? "cancelled" : "ended"}));
    }
}

TEST(Tap, TheDelegateChoosesWhichRecogniserBegins) {
    // Two taps on one view, split by where the touch lands (as a list row routes its check strip).
    struct Router : GestureRecognizerDelegate {
        std::shared_ptr<GestureRecognizer> left;
        bool gestureRecognizerShouldBegin(GestureRecognizer& g) override {
            // A recogniser may begin only when being the left one matches the touch lying left of
            // x 40; pad starts at x 0, so view and window x agree, and x 20 goes to left while x
            // 200 goes to rest.
            bool inLeft = g.locationInView(g.viewPointer()).x < 40;
            return (&g == left.get()) == inLeft;
        }
    };
    Fixture f;
    std::vector<std::string> fired;
    auto router = std::make_shared<Router>();
    auto left = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { fired.push_back("left"); });
    auto rest = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { fired.push_back("rest"); });
    router->left = left;
    left->setDelegate(router);
    rest->setDelegate(router);
    f.pad->addGestureRecognizer(left);
    f.pad->addGestureRecognizer(rest);

    f.h.tap({20, 300});
    f.h.tap({200, 300});
    EXPECT_EQ(fired, (std::vector<std::string>{"left", "rest"}));
}

TEST(Tap, ATouchTheDelegateRefusesNeverReachesTheRecogniser) {
    struct Refuser : GestureRecognizerDelegate {
        bool shouldReceiveTouch(GestureRecognizer&, const Touch&) override { return false; }
    };
    Fixture f;
    int fired = 0;
    auto refuser = std::make_shared<Refuser>();
    auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++fired; });
    tap->setDelegate(refuser);
    f.pad->addGestureRecognizer(tap);
    f.h.tap(f.centre);
    EXPECT_EQ(fired, 0);
    // The refused touch never reaches the recogniser, so it neither fires nor cancels, and the
    // view sees began and ended as usual.
    EXPECT_EQ(f.pad->calls, (std::vector<std::string>{"began", "ended"}));
}

TEST(Swipe, RecognisesOnlyItsDirections) {
    struct Case {
        unsigned direction;
        Point to;
        bool recognised;
    };
    // From the centre (195, 300), x 300 is 105 points to the right, x 100 is 95 to the left, y 200
    // is 100 up, and x 220 is only 25 to the right, too short to count. The direction is a bit
    // mask, so left | right accepts the leftward move.
    const Case cases[] = {
        {swipeDirectionRight, {300, 300}, true},
        {swipeDirectionRight, {100, 300}, false},
        {swipeDirectionLeft | swipeDirectionRight, {100, 300}, true},
        {swipeDirectionUp, {195, 200}, true},
        {swipeDirectionDown, {195, 200}, false},
        {swipeDirectionRight, {220, 300}, false},  // too short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        Fixture f;
        int fired = 0;
        auto swipe = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { ++fired; });
        swipe->setDirection(c.direction);
        f.pad->addGestureRecognizer(swipe);
        auto touch = f.h.touchDown(f.centre);
        f.h.touchMove(touch, c.to);
        f.h.touchUp(touch);
        EXPECT_EQ(fired, c.recognised ? 1 : 0);
    }
}

TEST(Pan, ReportsTranslationAndVelocityThroughItsStates) {
    Fixture f;
    auto pan = std::make_shared<PanGestureRecognizer>();
    std::vector<GestureRecognizerState> states;
    std::vector<Point> translations;
    pan->addAction([&](GestureRecognizer& g) {
        auto& p = static_cast<PanGestureRecognizer&>(g);
        states.push_back(p.state());
        translations.push_back(p.translationInView(f.pad.get()));
    });
    f.pad->addGestureRecognizer(pan);

    auto touch = f.h.touchDown(f.centre);
    // A 5-point move stays within the hysteresis; the 25-point move then begins the pan with
    // translation (25, 0), measured from where the touch went down.
    f.h.touchMove(touch, {f.centre.x + 5, f.centre.y});  // within the hysteresis
    EXPECT_TRUE(states.empty());
    f.h.advance(0.1);
    f.h.touchMove(touch, {f.centre.x + 25, f.centre.y});
    // Resetting translation at +25 makes the next move report (20, 10) rather than (45, 10); 20
    // points over 0.1 seconds give a velocity of 200 in x.
    pan->setTranslation({0, 0}, f.pad.get());
    f.h.advance(0.1);
    f.h.touchMove(touch, {f.centre.x + 45, f.centre.y + 10});
    EXPECT_DOUBLE_EQ(pan->velocityInView(f.pad.get()).x, 200);
    f.h.touchUp(touch);

    EXPECT_EQ(states, (std::vector{GestureRecognizerState::began, GestureRecognizerState::changed,
                                   GestureRecognizerState::ended}));
    EXPECT_EQ(translations[0], (Point{25, 0}));
    EXPECT_EQ(translations[1], (Point{20, 10}));
}

TEST(GestureRecognizer, ATargetThatIsGoneIsNotCalledAndADisabledRecogniserGetsNothing) {
    Fixture f;
    int fired = 0;
    auto target = std::make_shared<int>(0);
    auto tap = std::make_shared<TapGestureRecognizer>(std::weak_ptr<const void>(target),
                                                      [&](GestureRecognizer&) { ++fired; });
    f.pad->addGestureRecognizer(tap);
    f.h.tap(f.centre);
    EXPECT_EQ(fired, 1);
    // Once the only owner of target is released, its action is no longer called.
    target.reset();
    f.h.tap(f.centre);
    EXPECT_EQ(fired, 1);

    tap->addAction([&](GestureRecognizer&) { ++fired; });
    // A disabled recogniser gets no touches, so even the newly added action without a target does
    // not run.
    tap->setEnabled(false);
    f.h.tap(f.centre);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(tap->view(), f.pad);
    // Removing the recogniser clears view(), which until then is the pad it was added to.
    f.pad->removeGestureRecognizer(tap);
    EXPECT_EQ(tap->view(), nullptr);
}
