/*
 * Tests the app delegate's single LoadingView overlay. startLoading raises refCnt and attaches the
 * overlay; the static stopLoading lowers it and, at zero, arms a timer that removes the overlay
 * after about 0.2 seconds. harness.advance moves the clock so that delay can be checked either
 * side. showLoading and hideLoading are the free-function entry points, and they take effect only
 * after a settle.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/uikit/Button.h"
#include "tests/app/ui/support/AppFixture.h"
#include "ui/popup/LoadingView.h"

namespace {

class LoadingViewTest : public testing::Test {
  protected:
    void SetUp() override {
        app.harness.show(std::make_shared<ui::ViewController>());
        overlay = app.delegate->loadingView;
    }
    // Shown means the overlay is a direct subview of the harness window.
    bool shown() const { return overlay->superviewPointer() == app.harness.window().get(); }

    uitest::AppFixture app;
    std::shared_ptr<LoadingView> overlay;
};

// Two starts and one stop leave refCnt at 1, and the overlay stays even a second later. After the
// last stop it is still up, with its spinner running, at 0.19 seconds, and gone with the timer
// cleared by 0.21.
TEST_F(LoadingViewTest, CountsStartsAndLeavesAFifthOfASecondAfterTheLastStop) {
    overlay->startLoading();
    overlay->startLoading();
    LoadingView::stopLoading();
    EXPECT_EQ(overlay->refCnt, 1);
    app.harness.advance(1);
    EXPECT_TRUE(shown());

    LoadingView::stopLoading();
    EXPECT_EQ(overlay->refCnt, 0);
    app.harness.advance(0.19);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(overlay->progressBar->isAnimating());
    app.harness.advance(0.02);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(overlay->progressBar->isAnimating());
    EXPECT_FALSE(overlay->timer);
}

// The overlay fills the window and centres a 50x50 spinner. The tap at (50,120) lies inside the
// button (x 10..110, y 100..144), yet the overlay swallows it.
TEST_F(LoadingViewTest, CoversTheWindowWithACentredSpinnerAndTakesTouches) {
    auto button = std::make_shared<ui::Button>(ui::Rect{10, 100, 100, 44});
    bool tapped = false;
    button->addAction([&](ui::Control&, const ui::Event*) { tapped = true; },
                      ui::ControlEvent::touchUpInside);
    app.harness.window()->addSubview(button);
    overlay->startLoading();
    app.harness.layout();
    auto size = app.harness.window()->bounds().size;
    EXPECT_EQ(overlay->frame(), app.harness.window()->bounds());
    EXPECT_EQ(overlay->progressBar->frame(),
              (ui::Rect{(size.width - 50) / 2, (size.height - 50) / 2, 50, 50}));
    app.harness.tap(ui::Point{50, 120});
    EXPECT_FALSE(tapped);
}

// hideLoading drops the count from 3 straight to 0 rather than by one, so a single removal delay
// follows.
TEST_F(LoadingViewTest, HideLoadingEndsEveryWait) {
    showLoading();
    showLoading();
    showLoading();
    app.harness.settle();
    EXPECT_EQ(overlay->refCnt, 3);
    hideLoading();
    app.harness.settle();
    EXPECT_EQ(overlay->refCnt, 0);
    app.harness.advance(0.2);
    EXPECT_FALSE(shown());
}

// A start 0.1 seconds after the stop cancels the pending removal, so the overlay survives past the
// 0.2-second mark.
TEST_F(LoadingViewTest, StartWithinTheDelayKeepsTheOverlay) {
    overlay->startLoading();
    LoadingView::stopLoading();
    app.harness.advance(0.1);
    overlay->startLoading();
    EXPECT_EQ(overlay->refCnt, 1);
    app.harness.advance(1);
    EXPECT_TRUE(shown());
}

// The second stop must not push refCnt below zero: after one start it reads 1. Neither stop's
// pending removal may fire after the later start.
TEST_F(LoadingViewTest, TwoStopsThenAStartLeaveNoEarlierRemovalBehind) {
    overlay->startLoading();
    LoadingView::stopLoading();
    app.harness.advance(0.1);
    LoadingView::stopLoading();
    app.harness.advance(0.05);
    overlay->startLoading();
    app.harness.advance(1);
    EXPECT_TRUE(shown());
    EXPECT_EQ(overlay->refCnt, 1);
}

// A stop with nothing running keeps refCnt at 0 but still arms the timer, which then leaves the
// overlay detached.
TEST_F(LoadingViewTest, StopOnAHiddenOverlayStaysAtZero) {
    LoadingView::stopLoading();
    EXPECT_EQ(overlay->refCnt, 0);
    EXPECT_TRUE(overlay->timer);
    app.harness.advance(0.2);
    EXPECT_FALSE(shown());
    EXPECT_EQ(overlay->refCnt, 0);
}

// A view added after the first start ends up in front; the second start moves the overlay back to
// the last subview, the frontmost.
TEST_F(LoadingViewTest, EachStartBringsTheOverlayToTheFront) {
    overlay->startLoading();
    auto later = std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10});
    app.harness.window()->addSubview(later);
    EXPECT_NE(app.harness.window()->subviews().back(), overlay);
    overlay->startLoading();
    EXPECT_EQ(app.harness.window()->subviews().back(), overlay);
    EXPECT_EQ(overlay->refCnt, 2);
}

}  // namespace
