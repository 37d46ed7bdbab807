/*
 * Tests the _Utils helpers. Toast geometry and the status-to-text and presence-to-image tables are
 * checked as plain functions. Finding the top controller is checked through tab bars,
 * presentations and navigation. Toasts and alerts are then shown on a live harness with a virtual
 * clock. ToastTest installs an AppDelegate with a window so toasts and alerts have somewhere to
 * appear. It clears the globally registered main tab bar afterwards, because that bar lifts every
 * toast. The last test checks that the delegate reports a lock screen only when the window's root
 * is one.
 */
#include "core/_Utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/AppDelegate.h"
#include "core/LockScreen.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/render/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/TabBarController.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/support/ControllerHarness.h"

namespace {

using coretest::CoreTest;

class UtilsTest : public CoreTest {};

TEST_F(UtilsTest, ToastGeometry) {
    // One line of height 17 on a 568-point view without a tab bar.
    EXPECT_EQ(_Utils::toastFrame(17, {320, 568}, 0), (ui::Rect{{25, 481}, {270, 37}}));
    // Above a 49-point main tab bar.
    EXPECT_EQ(_Utils::toastFrame(17, {320, 568}, 49), (ui::Rect{{25, 432}, {270, 37}}));
}

TEST_F(UtilsTest, ErrorTextsOfTheTransportStatuses) {
    ui::Locale::setCurrent("en_US");
    // Only 994, 995 and 999 have texts of their own; every other status, including 0 and an
    // HTTP-style 500, falls back to the server communication text.
    for (const auto& [status, key] :
         std::vector<std::pair<int, const char*>>{{994, "ALERT_FILENOTFOUND_ERROR"},
                                                  {995, "ALERT_TIMEOUT_ERROR"},
                                                  {999, "ALERT_INTERNET_CONNECTION_ERROR"},
                                                  {500, "ALERT_SERVER_COMMUNICATION_ERROR"},
                                                  {0, "ALERT_SERVER_COMMUNICATION_ERROR"},
                                                  {996, "ALERT_SERVER_COMMUNICATION_ERROR"}}) {
        EXPECT_EQ(_Utils::errorKeyOf(status), key) << status;
        // Despite its name, errorMessageKey returns the localized text for the status, so it must
        // differ from the key.
        EXPECT_NE(_Utils::shared().errorMessageKey(status), key) << status;  // a text, not the key
    }
    // With the locale set to en_US, the timeout text comes out in English.
    EXPECT_EQ(_Utils::shared().errorMessageKey(995), "The request timed out. Try again later.");
}

TEST_F(UtilsTest, PresenceImages) {
    // Several codes share an image (1 and 11, 4 and 9, 5 and 8); any code not listed, including
    // negative ones, is shown as offline.
    for (const auto& [code, name] : std::vector<std::pair<int, const char*>>{{1, "status_online"},
                                                                             {11, "status_online"},
                                                                             {2, "status_out"},
                                                                             {3, "status_lunch"},
                                                                             {4, "status_busy"},
                                                                             {9, "status_busy"},
                                                                             {5, "status_vacation"},
                                                                             {8, "status_vacation"},
                                                                             {6, "status_meeting"},
                                                                             {20, "status_home"},
                                                                             {0, "status_offline"},
                                                                             {7, "status_offline"},
                                                                             {12, "status_offline"},
                                                                             {21, "status_offline"},
                                                                             {-1, "status_offline"}}) {
        EXPECT_EQ(_Utils::presenceImageName(code), name) << code;
        // Every code, offline included, resolves to an image that loads from the bundle.
        EXPECT_TRUE(_Utils::shared().presenceImage(code)) << code;
    }
}

TEST_F(UtilsTest, TopControllerThroughNavigationTabsAndPresentations) {
    ui::test::ControllerHarness harness;
    auto first = std::make_shared<ui::ViewController>();
    auto second = std::make_shared<ui::ViewController>();
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({first, second});
    harness.show(tabs);
    // Under a tab bar controller the top is the selected tab, the first one by default.
    EXPECT_EQ(topViewController(), first);
    auto sheet = std::make_shared<ui::ViewController>();
    first->present(sheet, false);
    harness.finishTransitions();
    // A presented controller counts as the top over the tab it was presented from.
    EXPECT_EQ(topViewController(), sheet);
    // Starting the search from null yields null rather than the window's controller.
    EXPECT_EQ(topViewController(nullptr), nullptr);

    auto pushed = std::make_shared<ui::ViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    // Showing the navigation replaces the tab bar controller as the window's root, so the search
    // starts from there.
    harness.show(navigation);
    harness.push(*navigation, pushed);
    EXPECT_EQ(topViewController(), pushed);
}

class ToastTest : public UtilsTest {
  protected:
    void SetUp() override {
        UtilsTest::SetUp();
        harness = std::make_unique<ui::test::ControllerHarness>();
        delegate = std::make_shared<AppDelegate>();
        delegate->window = harness->appWindow();
        // Toasts and alerts find their window through the application delegate, so it must be set
        // before any is shown.
        ui::Application::shared()->setDelegate(delegate);
        root = std::make_shared<ui::ViewController>();
        harness->show(root);
    }
    void TearDown() override {
        // The main tab bar controller is process-wide, so it is cleared here or it would lift
        // toasts in later tests.
        _Utils::setMainTabBarController(nullptr);
        harness.reset();
        UtilsTest::TearDown();
    }
    std::shared_ptr<_Utils::MessagePopup> popup() const { return harness->findFirst<_Utils::MessagePopup>(); }

    std::unique_ptr<ui::test::ControllerHarness> harness;
    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<ui::ViewController> root;
};

TEST_F(ToastTest, FloatsFiftyPointsAboveTheBottomAndFades) {
    _Utils::shared().showToast("Saved", ui::Color(0, 0, 0, 0.8), ui::Color::whiteColor(), 2.5f);
    EXPECT_FALSE(popup());  // on the main queue
    harness->settle();
    auto toast = popup();
    ASSERT_TRUE(toast);
    auto window = harness->appWindow()->bounds().size;
    // The expected height is measured the way the toast measures its text: Helvetica 14 wrapped to
    // the window width minus 70.
    double h = CommonFunc::getSize("Saved", window.width - 70, ui::Font::named("Helvetica", 14)).height;
    // The toast spans the width minus 25 on each side, with 10 points of padding around the text,
    // and its bottom sits 50 points above the window's.
    EXPECT_EQ(toast->frame(), (ui::Rect{{25, window.height - h - 70}, {window.width - 50, h + 20}}));
    EXPECT_EQ(toast->messageTextView->text(), "Saved");
    EXPECT_EQ(toast->messageTextView->frame().origin.x, 10);
    EXPECT_EQ(toast->messageTextView->frame().size.width, window.width - 70);
    EXPECT_EQ(toast->layer().cornerRadius, 5);
    // At 2.4 s the toast is still shown in full.
    harness->advance(2.4);
    EXPECT_TRUE(popup());
    // At 2.6 s the toast is fading but still in the view tree.
    harness->advance(0.2);  // the fade starts at 2.5 s
    EXPECT_TRUE(popup());
    // By 2.9 s the fade is over and the toast has been removed.
    harness->advance(0.3);
    EXPECT_FALSE(popup());
}

TEST_F(ToastTest, ZeroSecondsStaysFiveAndTheMainTabBarLiftsIt) {
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({std::make_shared<ui::ViewController>()});
    // Loading the view gives the tab bar a frame, so its height can be read.
    tabs->view();
    _Utils::setMainTabBarController(tabs);
    double tabHeight = tabs->tabBar()->frame().size.height;
    _Utils::shared().showToast("Hi", ui::Color(0, 0, 0, 0.8), ui::Color::whiteColor(), 0);
    harness->settle();
    ASSERT_TRUE(popup());
    auto frame = popup()->frame();
    // Bottom edge worked through: window height minus 50 minus the tab bar height.
    EXPECT_DOUBLE_EQ(frame.origin.y + frame.size.height,
                     harness->appWindow()->bounds().size.height - 50 - tabHeight);
    // A duration of 0 is treated as five seconds: the toast is still up at 4.9 s and gone by 5.4
    // s.
    harness->advance(4.9);
    EXPECT_TRUE(popup());
    harness->advance(0.5);
    EXPECT_FALSE(popup());
}

TEST_F(ToastTest, AlertHasOneOkButtonOnTheTopController) {
    ui::Locale::setCurrent("en_US");
    // No title and no extra buttons, so the alert shows the message and a single OK.
    _Utils::shared().showAlert("Something went wrong", nullptr, 0);
    harness->settle();
    // The alert is presented on the main queue and then animated, so the test settles first and
    // finishes the transition after.
    harness->finishTransitions();
    EXPECT_THAT(harness->alertTexts(), ::testing::ElementsAre("Something went wrong", "OK"));
}

// A controller that also takes the LockScreen base, so the delegate can recognize it as a lock
// screen.
class FakeLockScreen : public ui::ViewController, public LockScreen {};

TEST_F(ToastTest, LockScreenShownWhenTheRootIsOne) {
    EXPECT_FALSE(delegate->isLockScreenShown());
    // Showing it makes the lock screen the window's root, which is what isLockScreenShown checks.
    harness->show(std::make_shared<FakeLockScreen>());
    EXPECT_TRUE(delegate->isLockScreenShown());
    EXPECT_EQ(AppDelegate::shared(), delegate);
}

}  // namespace
