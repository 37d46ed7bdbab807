/*
 * Drives the biometric lock screen through the harness's simulated sensor prompt, in two roles. As
 * an unlock screen it is shown directly with the fixture's delegate. As a setup screen it is
 * presented by a presenter that records callbacks. Each test shows a screen, answers the prompt by
 * tapping its Cancel, Fail or Succeed button found by text, and then checks delegate events,
 * toasts, stored lock state and the login manager's recorded values. SetUp routes the platform's
 * key-window lookup to the test window so the prompt has a host, and TearDown clears that route
 * before the base teardown.
 */
#include "signin/lock/BioVC.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "platform/services/ServiceHost.h"
#include "signin/lock/SimpleLogin.h"
#include "tests/app/signin_lock/LockTestSupport.h"
#include "tests/support/ViewQuery.h"

namespace {

using locktest::LockTest;

// Records each delegate callback by name, in order, so a test compares the whole sequence; in
// setup it is also the presenting controller.
class BioPresenter : public ui::ViewController, public FingerPrintViewControllerDelegate {
  public:
    void onAuthSuccess() override { events.push_back("onAuthSuccess"); }
    void onAuthCancel() override { events.push_back("onAuthCancel"); }
    std::vector<std::string> events;
};

class BioVCTest : public LockTest {
  protected:
    // The desktop's sensor prompt goes on the test window.
    void SetUp() override {
        LockTest::SetUp();
        // Held weakly so the provider does not keep the window alive; once the window is gone,
        // lock() gives null, as if no prompt host existed.
        std::weak_ptr<ui::View> window = app->harness.window();
        ui::ServiceHost::setKeyWindowProvider([window] { return window.lock(); });
    }
    void TearDown() override {
        // Cleared before the base teardown so nothing later reaches a window this fixture owned.
        ui::ServiceHost::setKeyWindowProvider(nullptr);
        LockTest::TearDown();
    }
    // Unlock role: no back button, step 0, and the app delegate receives callbacks; settle lets
    // the screen start its check so a prompt exists before answer runs.
    std::shared_ptr<BioVC> showUnlock() {
        auto screen = std::make_shared<BioVC>();
        screen->delegate = std::static_pointer_cast<FingerPrintViewControllerDelegate>(delegate);
        screen->isBackButton = false;
        screen->step = 0;
        // bio is weak: it only lets promptOf find the latest screen and never keeps a dismissed
        // one alive.
        bio = screen;
        app->harness.show(screen);
        app->harness.settle();
        return screen;
    }
    // Setup role: the presenter owns the screen through a non-animated present, and callbacks go
    // to presenter, not to the app delegate.
    std::shared_ptr<BioVC> presentSetup() {
        presenter = std::make_shared<BioPresenter>();
        app->harness.show(presenter);
        auto screen = std::make_shared<BioVC>();
        screen->delegate = presenter;
        screen->isBackButton = true;
        screen->step = 0;
        bio = screen;
        presenter->present(screen, false);
        app->harness.settle();
        return screen;
    }
    // The desktop's sensor prompt answers.
    bool answer(const std::string& button) {
        app->harness.settle();
        auto prompt = promptOf();
        if (!prompt)
            return false;
        // The button is looked up inside the prompt by its text; false comes back when no prompt
        // is up or the tap is not taken, so ASSERT_TRUE stops the test there.
        auto view = ui::test::ViewQuery::findByText(prompt, button, true);
        const bool tapped = view && app->harness.tap(view);
        app->harness.settle();
        return tapped;
    }
    // The prompt hangs off the screen's authentication context; null when the screen is gone or
    // has no context.
    std::shared_ptr<ui::View> promptOf() {
        for (auto& screen : {bio.lock()}) {
            if (screen && screen->__context)
                return screen->__context->prompt();
        }
        return nullptr;
    }
    std::shared_ptr<BioPresenter> presenter;
    std::weak_ptr<BioVC> bio;
};

// Cancel leaves the count at 0, and each Fail adds one and shows n/3. No event arrives before the
// third Fail, which ends with onAuthCancel and the max-count message stored in the login manager.
TEST_F(BioVCTest, UnlockCancelComesBackFailuresCountAndTheThirdSignsOut) {
    auto screen = showUnlock();
    ASSERT_TRUE(answer("Cancel"));
    EXPECT_EQ(screen->curFailCount, 0);
    ASSERT_TRUE(answer("Fail"));
    EXPECT_TRUE(toastShown("Biometric check failed. (1/3)"));
    ASSERT_TRUE(answer("Fail"));
    EXPECT_TRUE(toastShown("Biometric check failed. (2/3)"));
    EXPECT_TRUE(delegate->events.empty());
    ASSERT_TRUE(answer("Fail"));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onAuthCancel"});
    EXPECT_EQ(delegate->loginManager->lastErrorMessage(),
              localizedMessage("ALERT_SIMPLEAUTHENTICATION_MAXCOUNT_ERROR"));
}

// While connected, Succeed needs no server round trip: success arrives within settle, and refCnt 0
// shows the loading view was released.
TEST_F(BioVCTest, APassedCheckWhileConnectedEndsAtOnce) {
    signIn();
    showUnlock();
    ASSERT_TRUE(answer("Succeed"));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onAuthSuccess"});
    EXPECT_EQ(delegate->loadingView->refCnt, 0);
}

// Setup while signed in registers with the server, leaving the lock active with pin type 2, auth
// type 3 and the screen's fixed hash; then, disconnected, an unlock with that hash must sign in
// again.
TEST_F(BioVCTest, SetupRegistersWithTheFixedHashAndTheServerThenOpensTheLock) {
    signIn();
    presentSetup();
    ASSERT_TRUE(answer("Succeed"));
    // Registration answers asynchronously, so the test pumps until the presenter hears back.
    ASSERT_TRUE(pumpUntil([&] { return !presenter->events.empty(); }));
    EXPECT_EQ(presenter->events, std::vector<std::string>{"onAuthSuccess"});
    EXPECT_TRUE(AppFunc::isPinActive());
    EXPECT_EQ(AppFunc::lastPinType(), "2");
    EXPECT_EQ(delegate->loginManager->inputAuthType(), "3");
    EXPECT_EQ(delegate->loginManager->inputAuthHash(), "vaduln");

    disconnect();
    // The disconnect's overlay must be gone before the unlock screen is shown on top.
    waitForOverlayGone();
    showUnlock();
    ASSERT_TRUE(answer("Succeed"));
    ASSERT_TRUE(pumpUntil([&] { return !delegate->events.empty(); }));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onAuthSuccess"});
}

// Cancel on the prompt and the close control each end setup with a single onAuthCancel, reported
// after the dismissal transition finishes.
TEST_F(BioVCTest, SetupCancelAndCloseTellThePresenter) {
    presentSetup();
    ASSERT_TRUE(answer("Cancel"));
    app->harness.finishTransitions();
    EXPECT_EQ(presenter->events, std::vector<std::string>{"onAuthCancel"});

    // Without a sensor prompt on screen (the check ended as by the background), the close control.
    ui::ServiceHost::setKeyWindowProvider(nullptr);
    // A fresh presenter replaces the earlier one, so events again holds only this run's callback.
    auto screen = presentSetup();
    ASSERT_TRUE(app->harness.tap(screen->close));
    app->harness.finishTransitions();
    EXPECT_EQ(presenter->events, std::vector<std::string>{"onAuthCancel"});
}

// With no biometry, nothing enrolled and no passcode, the screen shows the support-error alert
// instead of a prompt; its OK ends setup with onAuthCancel.
TEST_F(BioVCTest, NoBiometricsShowsTheDialogAndSetupEndsWithCancel) {
    ui::LAContext::setSettings({.type = ui::LABiometryType::none, .enrolled = false, .passcodeSet = false});
    presentSetup();
    ASSERT_TRUE(app->harness.topAlert());
    EXPECT_EQ(app->harness.alertTexts()[0], localizedMessage("ALERT_FINGERPRINT_SUPPORT_ERROR"));
    ASSERT_TRUE(app->harness.tapAlertAction(localizedMessage("COMMON_OK")));
    app->harness.finishTransitions();
    EXPECT_EQ(presenter->events, std::vector<std::string>{"onAuthCancel"});
}

}  // namespace

namespace {

// Keeps each server reply as status and code joined by a space, so a test compares the whole reply
// list.
class BioAnswers : public TcpReceiverDelegate {
  public:
    void responseTcpData(std::int32_t status, std::int32_t, const std::optional<std::string>& code,
                         const std::optional<std::string>&, bool, const std::optional<std::string>&,
                         const RequestKey&) override {
        // A missing code becomes empty text, leaving the status followed by a space.
        answers.push_back(std::to_string(status) + " " + code.value_or(""));
    }
    std::vector<std::string> answers;
};

// The older biometric screen's fixed hash is the empty text: the server takes it as it is.
TEST_F(BioVCTest, TheEmptyBiometricHashRegistersAndSignsIn) {
    signIn();
    auto answers = std::make_shared<BioAnswers>();
    SimpleLogin::sendRegistration(answers, LockKind::biometrics, SimpleLogin::olderBiometricHash);
    ASSERT_TRUE(pumpUntil([&] { return !answers->answers.empty(); }));
    EXPECT_EQ(answers->answers, std::vector<std::string>{"0 svok"});

    disconnect();
    auto probe = std::make_shared<locktest::SignInProbe>();
    // The re-login is given the probe, kind and hash before it is started; the probe's outcome
    // turns non-empty when it ends.
    SimpleLogin::prepareReLogin(probe, LockKind::biometrics, SimpleLogin::olderBiometricHash);
    SimpleLogin::startReLogin();
    ASSERT_TRUE(pumpUntil([&] { return !probe->outcome.empty(); }));
    EXPECT_EQ(probe->outcome, "success");
}

}  // namespace
