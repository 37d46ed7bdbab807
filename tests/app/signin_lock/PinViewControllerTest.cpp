/*
 * Exercises the PIN lock screen in its two uses. In setup, a recording presenter shows it with a
 * back button and hears the outcome. In unlock, the harness shows it directly and it reports to
 * the application's delegate. The type helper taps pad keys and then advances the clock by
 * checkDelay, because the check of a full entry is deferred. filledDots reads the dot pictures.
 * The tests share the LockTest fixture's harness, the stored PIN, the delegate's event list and
 * its loginManager, and they cover layout, entry limits, keyboard input, registration, failure
 * counting and the server answers.
 */
#include "signin/lock/PinViewController.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "core/_App.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "tests/app/signin_lock/LockTestSupport.h"

namespace {

using locktest::LockTest;

// Records each callback's name in call order, so a test can compare the exact sequence, for
// example that nothing arrives before a dismissal ends.
class PinPresenter : public ui::ViewController, public PinViewControllerDelegate {
  public:
    void onAuthSuccess() override { events.push_back("onAuthSuccess"); }
    void onAuthCancel() override { events.push_back("onAuthCancel"); }
    std::vector<std::string> events;
};

class PinViewControllerTest : public LockTest {
  protected:
    // Setup use: step 0 asks for the first entry and the back button is shown. The presentation is
    // animated, so finishTransitions runs it to its end before taps reach the screen.
    std::shared_ptr<PinViewController> presentSetup() {
        presenter = std::make_shared<PinPresenter>();
        app->harness.show(presenter);
        auto pin = std::make_shared<PinViewController>();
        pin->delegate = presenter;
        pin->isBackButton = true;
        pin->step = 0;
        presenter->present(pin, true);
        app->harness.finishTransitions();
        return pin;
    }
    // Unlock use: no back button, and outcomes go to the application delegate. settle lets layout
    // and any startup alert appear, which the short-stored-PIN test asserts right after this call.
    std::shared_ptr<PinViewController> showUnlock() {
        auto pin = std::make_shared<PinViewController>();
        pin->delegate = std::static_pointer_cast<PinViewControllerDelegate>(delegate);
        pin->isBackButton = false;
        pin->step = 0;
        app->harness.show(pin);
        app->harness.settle();
        return pin;
    }
    // Taps the digits; the check runs 0.1 seconds after the sixth.
    void type(PinViewController& pin, const std::string& digits) {
        for (char c : digits)
            ASSERT_TRUE(app->harness.tap(pin.numbers[static_cast<std::size_t>(c - '0')])) << c;
        // Advancing after every call makes one type() a whole attempt. Without it a sixth digit
        // would sit unchecked, as the test of the tenth-second wait shows.
        app->harness.advance(PinViewController::checkDelay);
    }
    // A dot counts as filled only when it has an image whose PNG bytes equal the bundled check
    // picture. A dot with no image counts as empty.
    static std::size_t filledDots(const PinViewController& pin) {
        auto check = AppFunc::loadBundleImage("lock_icon_check.png");
        std::size_t n = 0;
        for (const auto& dot : pin.digits)
            n += dot->image() && dot->image()->pngData() == check->pngData() ? 1 : 0;
        return n;
    }

    std::shared_ptr<PinPresenter> presenter;
};

TEST_F(PinViewControllerTest, RowsMoveUpOnASmallWindowAndTheBackButtonOnlyShowsInSetup) {
    struct Case {
        double height;
        double label, dots, row1, row4;
    };
    // On a 320-wide window, 480 high versus 844 high moves the label from 70 to 80, the dots from
    // 110 to 130, the top key row from 180 to 210 and the bottom row (key 0) from 390 to 450. The
    // x positions, 247.5 for the sixth dot and 225 for the back key, stay the same on both
    // heights.
    for (const Case c : {Case{480, 70, 110, 180, 390}, Case{844, 80, 130, 210, 450}}) {
        app->harness.appWindow()->setFrame({0, 0, 320, c.height});
        auto pin = showUnlock();
        EXPECT_EQ(pin->helpTextView->frame().origin.y, c.label) << c.height;
        EXPECT_EQ(pin->digits[0]->frame().origin.y, c.dots) << c.height;
        EXPECT_EQ(pin->digits[5]->frame().origin.x, 247.5);
        EXPECT_EQ(pin->numbers[1]->frame().origin.y, c.row1) << c.height;
        EXPECT_EQ(pin->numbers[0]->frame().origin.y, c.row4) << c.height;
        EXPECT_EQ(pin->number_b->frame().origin.x, 225);
        EXPECT_TRUE(pin->titleBar->backButton->isHidden());
    }
    // A controller with none of the setup fields assigned hides the back button too.
    auto never = std::make_shared<PinViewController>();
    app->harness.show(never);
    EXPECT_TRUE(never->titleBar->backButton->isHidden());
}

// Back on an empty entry is a no-op. After "000001" all six dots fill, but curFailCount stays 0
// until checkDelay passes. A key tapped during that wait is dropped.
TEST_F(PinViewControllerTest, TheSixthDigitFillsTheLastDotAndTheCheckFollowsATenthLater) {
    CommonFunc::savePin("424242");
    auto pin = showUnlock();
    ASSERT_TRUE(app->harness.tap(pin->number_b));
    EXPECT_EQ(pin->userInput, "");
    EXPECT_EQ(filledDots(*pin), 0u);
    for (char c : std::string("00000"))
        app->harness.tap(pin->numbers[static_cast<std::size_t>(c - '0')]);
    app->harness.tap(pin->numbers[1]);
    EXPECT_EQ(filledDots(*pin), 6u);
    EXPECT_EQ(pin->curFailCount, 0);
    // A seventh digit is dropped: the entry never grows past a PIN.
    app->harness.tap(pin->numbers[2]);
    EXPECT_EQ(pin->userInput, "000001");
    app->harness.advance(PinViewController::checkDelay);
    EXPECT_EQ(pin->curFailCount, 1);
    EXPECT_EQ(pin->userInput, "");
    EXPECT_TRUE(toastShown("Wrong PIN. (1/5)"));
}

TEST_F(PinViewControllerTest, TheKeyboardTypesOnThePadWhichIsCentredWithoutOverlappingDots) {
    CommonFunc::savePin("424242");
    auto pin = showUnlock();
    ASSERT_TRUE(pin->isFirstResponder());
    // The 'x' is not a pad key and is ignored, so "4x2" leaves "42". Backspace then leaves "4"
    // with one dot.
    ASSERT_TRUE(app->harness.type("4x2"));
    EXPECT_EQ(pin->userInput, "42");
    ASSERT_TRUE(app->harness.backspace());
    EXPECT_EQ(filledDots(*pin), 1u);
    // The pad stands in the middle of a window wider than the phone it was laid out for.
    auto window = app->harness.window().get();
    const double width = window->bounds().width();
    const ui::Rect zero = pin->numbers[0]->convertRectTo(pin->numbers[0]->bounds(), window);
    EXPECT_DOUBLE_EQ(zero.center().x, width / 2);
    // The dots show their pictures at their own size: no two circles touch.
    for (std::size_t i = 1; i < pin->digits.size(); ++i) {
        // Builds the rectangle the picture actually covers, at its natural size, centred on the
        // dot's frame in window coordinates. This way the spacing check measures drawn circles
        // rather than frames.
        auto picture = [&](std::size_t k) {
            const auto& dot = pin->digits[k];
            const ui::Size size = dot->image()->size();
            const ui::Rect frame = dot->convertRectTo(dot->bounds(), window);
            return ui::Rect{frame.center().x - size.width / 2, frame.center().y - size.height / 2, size.width,
                            size.height};
        };
        // The check is strict, so the pictures may not even touch.
        EXPECT_LT(picture(i - 1).maxX(), picture(i).minX()) << i;
    }
    // Brings the entry to "42" for the snapshot. "4242" then completes the right PIN once signed
    // in.
    ASSERT_TRUE(app->harness.type("2"));
    app->harness.settle();
    ASSERT_TRUE(
        app->harness.snapshot()->writePng(uitest::screensFolder() / "signin_lock_older_pin_keys_phone.png"));
    signIn();
    ASSERT_TRUE(app->harness.type("4242"));
    app->harness.advance(PinViewController::checkDelay);
    ASSERT_TRUE(pumpUntil([&] { return !delegate->events.empty(); }));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onAuthSuccess"});
}

// The first entry moves to step 1. A mismatched confirmation toasts, returns to step 0 and clears
// inputPasscode. A matching pair is sent with type "1", and the PIN, lastPinType "0" and the
// active flag appear only after the presenter hears onAuthSuccess.
TEST_F(PinViewControllerTest, RegistrationStoresOnlyAfterAcceptanceAndTheLockThenOpens) {
    signIn();
    auto pin = presentSetup();
    EXPECT_FALSE(pin->titleBar->backButton->isHidden());
    type(*pin, "314159");
    EXPECT_EQ(pin->step, 1);
    EXPECT_EQ(pin->helpTextView->text(), localizedMessage("TEXTCONFIRMNUMBERLOCKCONTENT"));
    type(*pin, "314158");
    EXPECT_TRUE(toastShown(localizedMessage("TOASTWARNINGINVALIDSIMPLEPASSWORD")));
    EXPECT_EQ(pin->step, 0);
    EXPECT_EQ(pin->inputPasscode, "");
    EXPECT_EQ(pin->helpTextView->text(), localizedMessage("TEXTNUMBERLOCKCONTENT"));
    type(*pin, "314159");
    type(*pin, "314159");
    EXPECT_FALSE(CommonFunc::getPin());
    EXPECT_EQ(delegate->loginManager->inputAuthType(), "1");
    ASSERT_TRUE(pumpUntil([&] { return !presenter->events.empty(); }));
    EXPECT_EQ(presenter->events, std::vector<std::string>{"onAuthSuccess"});
    EXPECT_EQ(CommonFunc::getPin(), "314159");
    EXPECT_EQ(AppFunc::lastPinType(), "0");
    EXPECT_TRUE(AppFunc::isPinActive());

    // Disconnected, the stored PIN must now be accepted by the server, which proves the
    // registration reached it.
    disconnect();
    auto lock = showUnlock();
    type(*lock, "314159");
    ASSERT_TRUE(pumpUntil([&] { return !delegate->events.empty(); }));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onAuthSuccess"});
}

// Not signed in, the registration fails with the connection-error alert. Step 1 and the first
// entry are kept so only the confirmation is retyped, the current input is cleared and nothing is
// stored.
TEST_F(PinViewControllerTest, AFailedRegistrationShowsTheStatusTextAndKeepsTheFirstEntry) {
    auto pin = presentSetup();
    type(*pin, "271828");
    type(*pin, "271828");
    ASSERT_TRUE(pumpUntil([&] { return app->harness.topAlert() != nullptr; }));
    EXPECT_EQ(app->harness.alertTexts().at(0), localizedMessage("ALERT_INTERNET_CONNECTION_ERROR"));
    EXPECT_EQ(pin->step, 1);
    EXPECT_EQ(pin->inputPasscode, "271828");
    EXPECT_EQ(pin->userInput, "");
    EXPECT_FALSE(CommonFunc::getPin());
    EXPECT_EQ(AppFunc::lastPinType(), "");
    ASSERT_TRUE(app->harness.tapAlertAction(localizedMessage("COMMON_OK")));
    waitForOverlayGone();
    EXPECT_TRUE(presenter->events.empty());
}

// The cancel arrives only once the dismissal has finished, never at the tap itself.
TEST_F(PinViewControllerTest, BackInSetupDismissesThenCancels) {
    auto pin = presentSetup();
    ASSERT_TRUE(app->harness.tap(pin->titleBar->backButton));
    EXPECT_TRUE(presenter->events.empty());
    app->harness.finishTransitions();
    EXPECT_EQ(presenter->events, std::vector<std::string>{"onAuthCancel"});
    EXPECT_FALSE(presenter->presentedViewController());
}

// Failures 1 to 4 only toast "(n/5)". The fifth sends onAuthCancel and leaves the max-count
// message as loginManager's last error.
TEST_F(PinViewControllerTest, WrongPinsCountAndTheFifthEndsTheSession) {
    CommonFunc::savePin("424242");
    auto pin = showUnlock();
    for (int i = 1; i <= 4; ++i)
        type(*pin, "000000");
    EXPECT_TRUE(toastShown("Wrong PIN. (4/5)"));
    EXPECT_TRUE(delegate->events.empty());
    type(*pin, "000000");
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onAuthCancel"});
    EXPECT_EQ(delegate->loginManager->lastErrorMessage(),
              localizedMessage("ALERT_SIMPLEAUTHENTICATION_MAXCOUNT_ERROR"));
}

// Signed in, the right PIN succeeds synchronously, and loadingView's refCnt of 0 shows no overlay
// was taken.
TEST_F(PinViewControllerTest, UnlockPaths) {
    CommonFunc::savePin("424242");
    // Connected: at once, no request.
    signIn();
    auto pin = showUnlock();
    type(*pin, "424242");
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onAuthSuccess"});
    EXPECT_EQ(delegate->loadingView->refCnt, 0);

    // A password re-check goes to the server; without a registration it refuses the hash.
    delegate->events.clear();
    // pwdCheck 1 sends the check to the server despite the connection, and the typed PIN resets it
    // to 0. The refusal alert is not counted as a failure, and its button leads to onLogout.
    delegate->pwdCheck = 1;
    pin = showUnlock();
    type(*pin, "424242");
    EXPECT_EQ(delegate->pwdCheck, 0);
    EXPECT_TRUE(delegate->events.empty());
    ASSERT_TRUE(pumpUntil([&] { return app->harness.topAlert() != nullptr; }));
    EXPECT_EQ(app->harness.alertTexts().at(1), "다른기기에 등록된 아이디 입니다. 초기 인증으로 돌아갑니다.");
    EXPECT_EQ(pin->curFailCount, 0);
    ASSERT_TRUE(app->harness.tapAlertAction("확인"));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onLogout"});
}

TEST_F(PinViewControllerTest, AFailedTransportIsToastedEvenInTheBackground) {
    CommonFunc::savePin("424242");
    auto pin = showUnlock();
    // The failure callback is driven directly while the app is flagged as in the background. The
    // toast is still found after settle, and a transport error adds no failed attempt.
    _App::shared().isBackground = true;
    pin->onLoginFailedWithErrorCode(999);
    _App::shared().isBackground = false;
    app->harness.settle();
    EXPECT_TRUE(toastShown(localizedMessage("ALERT_INTERNET_CONNECTION_ERROR")));
    EXPECT_EQ(pin->curFailCount, 0);
}

TEST_F(PinViewControllerTest, AfterMaintenanceTheDigitsStayAndBackspaceToSixChecksAgain) {
    CommonFunc::savePin("424242");
    auto pin = showUnlock();
    // Six digits sent to the server, which answers with its maintenance notice.
    pin->userInput = "000000";
    // A maintenance answer shows its message as the alert and keeps the six digits. A seventh key
    // is dropped, but backspace to five and one more digit trigger a fresh check, which counts as
    // a failure.
    pin->onLoginMaintenanceWithMsg(std::string("점검 중입니다"), std::string("sve0"));
    app->harness.settle();
    EXPECT_EQ(app->harness.alertTexts().at(0), "점검 중입니다");
    ASSERT_TRUE(app->harness.tapAlertAction(localizedMessage("COMMON_OK")));
    EXPECT_EQ(pin->userInput, "000000");
    app->harness.tap(pin->numbers[1]);
    EXPECT_EQ(pin->userInput, "000000");
    app->harness.tap(pin->number_b);
    app->harness.tap(pin->numbers[1]);
    app->harness.advance(PinViewController::checkDelay);
    EXPECT_EQ(pin->curFailCount, 1);
    EXPECT_EQ(pin->userInput, "");
}

// A stored PIN shorter than six digits raises the alert as soon as the screen shows. Its button
// signs out with onLogout.
TEST_F(PinViewControllerTest, AShortStoredPinLeadsBackToThePasswordSignIn) {
    CommonFunc::savePin("12345");
    showUnlock();
    ASSERT_TRUE(app->harness.topAlert());
    EXPECT_EQ(app->harness.alertTexts().at(1), "핀번호가 6자리로 바뀌었습니다. 초기인증으로 돌아갑니다.");
    ASSERT_TRUE(app->harness.tapAlertAction("확인"));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onLogout"});
}

}  // namespace
