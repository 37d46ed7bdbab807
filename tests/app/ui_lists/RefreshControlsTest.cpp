/*
 * Tests the refresh ring and the bottom refresh control by rendering them and sampling pixels.
 * barAlpha reads the alpha at the middle of one of the ring's twelve bar places, and filledPlaces
 * lists the places drawn almost opaque. The cases check how progress fills the ring, how a
 * spinning ring's fade shifts at each step, and how the bottom control starts and stops its spin
 * as its state changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Painter.h"
#include "tests/support/Harness.h"
#include "ui/base/BottomRefreshControl.h"
#include "ui/base/RefreshControlView.h"

namespace {

// Images are rendered at this many pixels per point, so the point (x, y) is sampled at pixel (4x,
// 4y).
constexpr double pictureScale = 4;

// The alpha (0..255) drawn at the middle of bar place `place` of a 50-point ring: places count
// clockwise from the top, negative ones anticlockwise.
int barAlpha(RefreshControlView& ring, int place) {
    auto image = ui::renderImage(ring, pictureScale);
    // Each place is 30 degrees (pi/6) around the ring. For place 3 the angle is pi/2, which gives
    // x = 34.75, y = 25 and pixel (139, 100).
    double angle = place * std::numbers::pi / 6;
    // The bar spans 11.5 to 19 points from the top of a 50-point view: its middle is 9.75 above
    // the centre.
    double x = 25 + 9.75 * std::sin(angle);
    double y = 25 - 9.75 * std::cos(angle);
    return image->pixel(static_cast<int>(x * pictureScale), static_cast<int>(y * pictureScale)).a;
}

std::vector<int> filledPlaces(RefreshControlView& ring) {
    std::vector<int> places;
    for (int place = 0; place < 12; ++place) {
        // Only alphas above 200 of 255 count as a filled bar.
        if (barAlpha(ring, place) > 200) {
            places.push_back(place);
        }
    }
    return places;
}

class RefreshControlsTest : public testing::Test {
  protected:
    ui::test::Harness harness;
};

TEST_F(RefreshControlsTest, TheRingGrowsClockwiseOneBarPerTwelfthOfItsMaximum) {
    auto ring = std::make_shared<RefreshControlView>(ui::Rect{0, 0, 50, 50});
    ring->maxValue = 80;
    struct Case {
        double progress;
        int bars;
    };
    // With maxValue 80, each bar takes 80/12 ≈ 6.67, so 6.6 still shows none and 79 gives 11 (79 /
    // 6.67 ≈ 11.85, rounded down). Values below 0 or above 80 show 0 and 12 bars.
    for (auto [progress, bars] : {Case{-5, 0}, Case{0, 0}, Case{6.6, 0}, Case{80.0 / 12, 1}, Case{40, 6},
                                  Case{79, 11}, Case{80, 12}, Case{500, 12}}) {
        ring->progressValue = progress;
        std::vector<int> expected;
        for (int place = 0; place < bars; ++place) {
            expected.push_back(place);
        }
        EXPECT_EQ(filledPlaces(*ring), expected) << "progress " << progress;
    }
}

TEST_F(RefreshControlsTest, ASpinningRingFadesAnticlockwiseAndShiftsOneBarPerStep) {
    // Alphas out of 255 run 255, 234, ... 24 from the step's bar on.
    auto ring = std::make_shared<RefreshControlView>();
    for (int step = 0; step < 12; ++step) {
        EXPECT_NEAR(ring->colorForStep(step).alpha(), (255 - 21 * step) / 255.0, 1e-9) << step;
        // Steps 12 apart give the same alpha, so the fade repeats every full turn.
        EXPECT_NEAR(ring->colorForStep(step + 12).alpha(), (255 - 21 * step) / 255.0, 1e-9) << step;
    }
    EXPECT_EQ(ring->colorForStep(0).red(), 72 / 255.0);

    ring->setFrame({0, 0, 50, 50});
    harness.show(ring);
    ring->startAnimation();
    EXPECT_TRUE(ring->isAnimating);
    for (int step = 1; step <= 3; ++step) {
        // Each 0.1 s of the virtual clock moves currStep on by one.
        harness.advance(0.1);
        EXPECT_EQ(ring->currStep, step);
        // Bar i of the ring (i places anticlockwise from the top) shows step i + currStep - 1.
        for (int i = 0; i < 3; ++i) {
            int expected = static_cast<int>(std::lround(ring->colorForStep(i + step - 1).alpha() * 255));
            // The tolerance of 2 allows for rounding between the colour's alpha and the rendered
            // pixel.
            EXPECT_NEAR(barAlpha(*ring, -i), expected, 2) << "step " << step << " bar " << i;
        }
    }
}

TEST_F(RefreshControlsTest, TheBottomControlSpinsOnceForRepeatedReadyAndStopsWhenIdle) {
    auto control = std::make_shared<BottomRefreshControl>(ui::Rect{0, 0, 390, 120});
    harness.show(control);
    // The 50-point ring is centred across the 390-point width ((390 − 50) / 2 = 170) and sits on
    // the bottom edge (120 − 50 = 70).
    EXPECT_EQ(control->progressBar->frame(), (ui::Rect{170, 70, 50, 50}));

    // Idle on a control that never spun changes only the state.
    auto timersBefore = ui::RunLoop::main().timerCount();
    control->setState(BottomRefreshControlState::Idle, 0);
    // Going idle adds no timer.
    EXPECT_EQ(ui::RunLoop::main().timerCount(), timersBefore);

    control->setState(BottomRefreshControlState::Pull, -40);
    // A pull of 40 points fills six of the twelve bars, half the ring, without spinning.
    EXPECT_EQ(filledPlaces(*control->progressBar).size(), 6u);
    EXPECT_FALSE(control->progressBar->isAnimating);

    control->setState(BottomRefreshControlState::Ready, -90);
    control->setState(BottomRefreshControlState::Ready, -95);
    // Progress follows the size of the offset, so the second Ready leaves 95.
    EXPECT_EQ(control->progressBar->progressValue, 95);
    // The repeated Ready starts no second spin: only one timer is added.
    EXPECT_EQ(ui::RunLoop::main().timerCount(), timersBefore + 1);
    harness.advance(0.35);
    // Steps at 0.1, 0.2 and 0.3 s give step 3 after 0.35 s.
    EXPECT_EQ(control->progressBar->currStep, 3);

    control->setState(BottomRefreshControlState::Idle, 0);
    EXPECT_FALSE(control->progressBar->isAnimating);
    // Idle removes the spin's timer.
    EXPECT_EQ(ui::RunLoop::main().timerCount(), timersBefore);
    harness.advance(1);
    // Once stopped, the ring keeps its last step and no longer advances.
    EXPECT_EQ(control->progressBar->currStep, 3);
}

}  // namespace
