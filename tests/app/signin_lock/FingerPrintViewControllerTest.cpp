/*
 * Exercises the older fingerprint lock screen in the same two roles as the biometric one: an
 * unlock screen with the fixture's delegate and a hidden back button, and a setup screen presented
 * by a recording presenter with its back button shown. Tests answer the simulated sensor prompt by
 * tapping its buttons, then check delegate events, failure toasts, stored lock state and layout.
 * Setup here is presented animated, so the fixture waits out the transition. The screen starts a
 * new check when AppDidBecomeActive is posted after its prompt was ended.
 */
#include "signin/lock/FingerPrintViewController.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ServiceHost.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "tests/app/signin_lock/LockTestSupport.h"
#include "tests/support/ViewQuery.h"

namespace {

using locktest::LockTest;

class FingerPrintPresenter : public ui::ViewController, public FingerPrintViewControllerDelegate {
  public:
    void onAuthSuccess() override { events.push_back("onAuthSuccess"); }
    void onAuthCancel() override { events.push_back("onAuthCancel"); }
    std::vector<std::string> events;
};

class FingerPrintViewControllerTest : public LockTest {
  protected:
    void SetUp() override {
        LockTest::SetUp();
        std::weak_ptr<ui::View> window = app->harness.window();
        ui::ServiceHost::setKeyWindowProvider([window] { return window.lock(); });
    }
    void TearDown() override {
        ui::ServiceHost::setKeyWindowProvider(nullptr);
        LockTest::TearDown();
    }
    // isBackButton false is what hides the title bar's back button, which the setup test checks
    // for both roles.
    std::shared_ptr<FingerPrintViewController> showUnlock() {
        auto screen = std::make_shared<FingerPrintViewController>();
        screen->delegate = std::static_pointer_cast<FingerPrintViewControllerDelegate>(delegate);
        screen->isBackButton = false;
        screen->step = 0;
        shown = screen;
        app->harness.show(screen);
        app->harness.settle();
        return screen;
    }
    std::shared_ptr<FingerPrintViewController> presentSetup() {
        presenter = std::make_shared<FingerPrintPresenter>();
        app->harness.show(presenter);
        auto screen = std::make_shared<FingerPrintViewController>();
        screen->delegate = presenter;
        screen->isBackButton = true;
        screen->step = 0;
        shown = screen;
        // The present is animated; finishTransitions completes it so the screen is fully shown
        // when presentSetup returns.
        presenter->present(screen, true);
        app->harness.finishTransitions();
        return screen;
    }
    bool answer(const std::string& button) {
        app->harness.settle();
        auto screen = shown.lock();
        // A screen that is gone or has no context gives no prompt, and answer then reports false
        // without tapping.
        auto prompt = screen && screen->__context ? screen->__context->prompt() : nullptr;
        if (!prompt)
            return false;
        auto view = ui::test::ViewQuery::findByText(prompt, button, true);
        const bool tapped = view && app->harness.tap(view);
        app->harness.settle();
        return tapped;
    }
    std::shared_ptr<FingerPrintPresenter> presenter;
    std::weak_ptr<FingerPrintViewController> shown;
};

// Setup registers auth type 3 with this screen's hash. Then, disconnected, the unlock screen, with
// its back button hidden, signs in again with it.
TEST_F(FingerPrintViewControllerTest, SetupRegistersTheEmptyHashAndTheServerThenOpensTheLock) {
    signIn();
    auto screen = presentSetup();
    EXPECT_FALSE(screen->titleBar->backButton->isHidden());
    ASSERT_TRUE(answer("Succeed"));
    ASSERT_TRUE(pumpUntil([&] { return !presenter->events.empty(); }));
    EXPECT_EQ(presenter->events, std::vector<std::string>{"onAuthSuccess"});
    EXPECT_TRUE(AppFunc::isPinActive());
    EXPECT_EQ(AppFunc::lastPinType(), "2");
    EXPECT_EQ(delegate->loginManager->inputAuthType(), "3");
    EXPECT_EQ(delegate->loginManager->inputAuthHash(), "");

    disconnect();
    waitForOverlayGone();
    auto lock = showUnlock();
    EXPECT_TRUE(lock->titleBar->backButton->isHidden());
    ASSERT_TRUE(answer("Succeed"));
    ASSERT_TRUE(pumpUntil([&] { return !delegate->events.empty(); }));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onAuthSuccess"});
}

// One Fail counts 1/3. Invalidating the context stands for the background ending the prompt, which
// clears isAuthRunning, and the posted AppDidBecomeActive restarts the check. The count carries
// over, so two more Fails reach three and sign out.
TEST_F(FingerPrintViewControllerTest, FailuresCountToThreeAndReturningFromTheBackgroundAsksAgain) {
    auto screen = showUnlock();
    ASSERT_TRUE(answer("Fail"));
    EXPECT_TRUE(toastShown("Biometric check failed. (1/3)"));
    // The background ended the prompt; coming back starts one again.
    screen->__context->invalidate();
    app->harness.settle();
    // value_or(false): an unset isAuthRunning counts as not running.
    EXPECT_FALSE(screen->isAuthRunning.value_or(false));
    ui::NotificationCenter::defaultCenter().post("AppDidBecomeActive");
    app->harness.settle();
    EXPECT_TRUE(screen->isAuthRunning.value_or(false));
    ASSERT_TRUE(answer("Fail"));
    EXPECT_TRUE(delegate->events.empty());
    ASSERT_TRUE(answer("Fail"));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onAuthCancel"});
    EXPECT_EQ(delegate->loginManager->lastErrorMessage(),
              localizedMessage("ALERT_SIMPLEAUTHENTICATION_MAXCOUNT_ERROR"));
}

TEST_F(FingerPrintViewControllerTest, BackInSetupDismissesThenCancels) {
    // With no window the prompt never appears, leaving the back button as the way out.
    ui::ServiceHost::setKeyWindowProvider(nullptr);
    auto screen = presentSetup();
    ASSERT_TRUE(app->harness.tap(screen->titleBar->backButton));
    // onAuthCancel waits for the dismissal to finish, so events is still empty right after the
    // tap.
    EXPECT_TRUE(presenter->events.empty());
    app->harness.finishTransitions();
    EXPECT_EQ(presenter->events, std::vector<std::string>{"onAuthCancel"});
}

TEST_F(FingerPrintViewControllerTest, WithoutBiometricsTheDialogEndsTheSetup) {
    // Only a passcode: the older screen asks for biometrics alone.
    ui::LAContext::setSettings({.type = ui::LABiometryType::none, .enrolled = false, .passcodeSet = true});
    presentSetup();
    ASSERT_TRUE(app->harness.topAlert());
    EXPECT_EQ(app->harness.alertTexts().at(0), localizedMessage("ALERT_FINGERPRINT_SUPPORT_ERROR"));
    ASSERT_TRUE(app->harness.tapAlertAction(localizedMessage("COMMON_OK")));
    app->harness.finishTransitions();
    EXPECT_EQ(presenter->events, std::vector<std::string>{"onAuthCancel"});
}

TEST_F(FingerPrintViewControllerTest, TheHelpTextMovesUpOnASmallWindow) {
    // Each pair is window height and expected help-text top: 480 gives 70 and 844 gives 80. Width
    // 320 with a 280-wide text at x 20 leaves 20 on the right.
    for (const auto& [height, top] : {std::pair{480.0, 70.0}, std::pair{844.0, 80.0}}) {
        app->harness.appWindow()->setFrame({0, 0, 320, height});
        ui::ServiceHost::setKeyWindowProvider(nullptr);
        ui::LAContext::setSettings(
            {.type = ui::LABiometryType::none, .enrolled = false, .passcodeSet = false});
        auto screen = showUnlock();
        // Streaming the height names the failing round.
        EXPECT_EQ(screen->helpTextView->frame(), (ui::Rect{20, top, 280, 50})) << height;
        app->harness.tapAlertAction(localizedMessage("COMMON_OK"));
    }
}

}  // namespace
