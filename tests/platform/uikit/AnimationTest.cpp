/*
 * Checks view animations on a harness clock. Properties take their final values as soon as animate
 * is called, and the completion runs once after delay plus duration, or on settle when nothing
 * needs waiting. A keyframe shake stays on the layer for its duration, then is removed without
 * changing frame or transform. DisplayTracker marks the screen dirty on view changes and events,
 * and wakes its host through a callback.
 */
#include <gtest/gtest.h>

#include "platform/uikit/DisplayTracker.h"
#include "tests/support/ControllerHarness.h"

using namespace ui;
using ui::test::ControllerHarness;

TEST(Animation, FinalValuesAtOnceAndTheCompletionAfterDelayAndDuration) {
    struct Case {
        double duration;
        double delay;
        bool withoutAnimation;
        double completesAfter;
    };
    // Trace: the second row completes after 0.2 delay + 0.35 duration = 0.55. In the last row,
    // performWithoutAnimation makes the completion due at once despite its 0.3 and 0.5.
    const Case cases[] = {
        {0.3, 0, false, 0.3},
        {0.35, 0.2, false, 0.55},
        {0, 0, false, 0},
        {0.3, 0.5, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.completesAfter);
        ControllerHarness h;
        auto view = std::make_shared<View>(Rect{0, 0, 10, 10});
        h.show(view);
        std::vector<bool> finished;
        auto run = [&] {
            View::animate(
                c.duration, c.delay, AnimationOptions::curveEaseOut, [&] { view->setAlpha(0); },
                [&](bool done) { finished.push_back(done); });
        };
        if (c.withoutAnimation) {
            View::performWithoutAnimation(run);
        } else {
            run();
        }
        EXPECT_EQ(view->alpha(), 0);
        if (c.completesAfter > 0) {
            // Stopping 0.01 short of the due time shows the completion does not run early.
            h.advance(c.completesAfter - 0.01);
            EXPECT_TRUE(finished.empty());
            h.advance(0.01);
        } else {
            h.settle();
        }
        EXPECT_EQ(finished, (std::vector<bool>{true}));
    }
}

TEST(Animation, AShakeIsARecordOnTheLayerThatLeavesNothingBehind) {
    ControllerHarness h;
    auto view = std::make_shared<View>(Rect{10, 10, 100, 40});
    h.show(view);
    KeyframeAnimation shake;
    shake.keyPath = "transform.translation.y";
    shake.values = {-10, 0, -10, 0};
    shake.duration = 0.7;
    shake.timingFunction = TimingFunction::easeInEaseOut;
    Rect before = view->frame();
    view->layer().addAnimation(shake, "shake");

    auto running = view->layer().animation("shake");
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->values, (std::vector<double>{-10, 0, -10, 0}));
    // Still on the layer at 0.69 of 0.7 s, and gone at 0.7.
    h.advance(0.69);
    EXPECT_NE(view->layer().animation("shake"), nullptr);
    h.advance(0.01);
    EXPECT_EQ(view->layer().animation("shake"), nullptr);
    EXPECT_EQ(view->frame(), before);
    EXPECT_TRUE(view->transform().isIdentity());
}

TEST(DisplayTracker, ChangesMarkTheScreenDirtyAndAHostIsWokenOnce) {
    ControllerHarness h;
    auto view = std::make_shared<View>(Rect{0, 0, 10, 10});
    h.show(view);
    int wakes = 0;
    DisplayTracker::setDirtyCallback([&] { ++wakes; });
    // Clears any dirty state left by show, so the wake count starts clean.
    DisplayTracker::takeDirty();
    EXPECT_FALSE(DisplayTracker::takeDirty());

    view->setFrame({5, 5, 20, 20});
    view->setBackgroundColor(Color::blackColor());
    // Two changes in a row wake the host once; after takeDirty clears the flag, the tap wakes it a
    // second time.
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(DisplayTracker::takeDirty());
    EXPECT_FALSE(DisplayTracker::isDirty());
    h.tap({1, 1});  // events count as changes too
    EXPECT_TRUE(DisplayTracker::takeDirty());
    EXPECT_EQ(wakes, 2);
    // Removing the callback stops it from touching the local counter after the test ends.
    DisplayTracker::setDirtyCallback(nullptr);
}
