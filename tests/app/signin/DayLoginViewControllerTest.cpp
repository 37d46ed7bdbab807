/*
 * Drives DayLoginViewController through the SignInTest fixture. The screen is presented modally
 * over a LockScreenStandIn, which is also its DayLoginVCDelegate and logs each callback as a
 * string. Each test fills the id and secure password fields through attempt, taps the login
 * button, then pumps the harness until the screen or the delegate reacts. The tests cover the
 * warning on empty input and refusal while a TCP link is already up. They also cover keeping the
 * ciphered password, the lock's own auth type and hash after success, the fifth refusal ending in
 * cancel, and Return leading to the keypad.
 */
#include "signin/DayLoginViewController.h"

#include "core/AppFunc.h"
#include "frameworks/securekeypad/SecureCipher.h"
#include "frameworks/securekeypad/SecureKeypadSettings.h"
#include "tests/app/signin/SignInFixture.h"
#include "ui/layout/InsetTextField.h"

namespace {

using signintest::SignInTest;

// Logs the two callbacks in the order they come, so a test can tell success from cancel and catch
// a second callback; an empty events means the screen has not ended.
class LockScreenStandIn : public ui::ViewController, public DayLoginVCDelegate {
  public:
    void onDayLoginSuccess() override { events.push_back("success"); }
    void onDayLoginCancel() override { events.push_back("cancel"); }
    std::vector<std::string> events;
};

class DayLoginTest : public SignInTest {
  protected:
    // The lock is shown in the window before it presents, so the screen has a live presenter to
    // dismiss from, and settle lets the unanimated presentation finish before any field is
    // touched.
    std::shared_ptr<DayLoginViewController> presentDayLogin() {
        lock = std::make_shared<LockScreenStandIn>();
        app->harness.show(lock);
        auto screen = std::make_shared<DayLoginViewController>();
        screen->__delegate = lock;
        lock->present(screen, false);
        app->harness.settle();
        return screen;
    }
    // ASSERT_TRUE inside a void helper only returns from the helper, so a failed tap does not stop
    // the calling test.
    void attempt(DayLoginViewController& screen, const std::string& id, const std::string& password) {
        screen.idEditText->setText(id);
        typeSecure(*screen.pwEditText, password, false);
        ASSERT_TRUE(app->harness.tap(screen.loginButton));
    }
    std::shared_ptr<LockScreenStandIn> lock;
};

TEST_F(DayLoginTest, AnEmptyIdOrPasswordWarns) {
    auto screen = presentDayLogin();
    // An id of only spaces counts as empty: the warning toast is up after 0.1 seconds and neither
    // delegate callback fires.
    attempt(*screen, "  ", "abc");
    app->harness.advance(0.1);
    EXPECT_TRUE(shown(localizedMessage("TOASTWARNINGEMPTYDAYLOGININFO")));
    EXPECT_TRUE(lock->events.empty());
}

TEST_F(DayLoginTest, AWrongPasswordIsRefusedAlsoWhileConnected) {
    // Signing in first leaves the TCP link up, so the refusal here must come from the password
    // check itself.
    signIn("jiwoo.han");
    ASSERT_TRUE(CommHandler::isTcpConnected());
    CommonFunc::setData("0", AppFunc::lastPinTypeKey);
    auto screen = presentDayLogin();
    attempt(*screen, "jiwoo.han", "wrong1");
    ASSERT_TRUE(pumpUntil([&] { return shown("아이디 또는 비밀번호가 올바르지 않습니다"); }));
    EXPECT_TRUE(lock->events.empty());
    // A refused attempt stores neither the password nor the login date, and curFailCount counts it
    // once.
    EXPECT_FALSE(CommonFunc::getSavedUserPw());
    EXPECT_FALSE(CommonFunc::getData("LastPWLoginDate"));
    EXPECT_EQ(screen->curFailCount, 1);
}

TEST_F(DayLoginTest, TheAcceptedPasswordIsKeptAndTheLocksOwnSignInRestored) {
    // Each case sets lastPinTypeKey to lockType and expects inputAuthType and inputAuthHash
    // afterwards. Lock "0" gives type "1" and the saved PIN's SHA-256, "1" gives "2" and the
    // pattern's hash, and "2" gives "3" with an empty hash. An empty lock type gives "0" and
    // leaves the seeded hash as it was.
    struct Case {
        std::string lockType, authType;
        std::function<std::string()> hash;
    };
    CommonFunc::savePin("123456");
    CommonFunc::savePattern("1,2,3,6");
    const std::vector<Case> cases = {
        {"0", "1", [] { return CommonFunc::sha256("123456"); }},
        {"1", "2", [] { return CommonFunc::sha256("1,2,3,6"); }},
        {"2", "3", [] { return std::string(); }},
        {"", "0", [] { return std::string("left"); }},
    };
    for (const Case& c : cases) {
        CommonFunc::setData(c.lockType, AppFunc::lastPinTypeKey);
        // Seeding "left" before every pass lets the last case show that the hash was not
        // overwritten.
        delegate->loginManager->setInputAuthHash(std::string("left"));
        auto screen = presentDayLogin();
        attempt(*screen, "jiwoo.han", signintest::kPassword);
        ASSERT_TRUE(pumpUntil([&] { return !lock->events.empty(); })) << c.lockType;
        EXPECT_EQ(lock->events, std::vector<std::string>{"success"});
        EXPECT_FALSE(lock->presentedViewController());
        const auto kept = CommonFunc::getSavedUserPw();
        ASSERT_TRUE(kept);
        // The kept password is keypad cipher text, so it is compared only after decrypting with
        // the keypad's key.
        EXPECT_EQ(SecureCipher::decrypt(SecureKeypadSettings::secureKey(), *kept),
                  std::optional<std::string>(signintest::kPassword));
        EXPECT_EQ(CommonFunc::getData("LastPWLoginDate"), AppFunc::todayDateString());
        EXPECT_EQ(delegate->loginManager->inputAuthType(), c.authType) << c.lockType;
        EXPECT_EQ(delegate->loginManager->inputAuthHash(), c.hash()) << c.lockType;
    }
}

TEST_F(DayLoginTest, TheFifthRefusedPasswordEndsItWithoutADialog) {
    auto screen = presentDayLogin();
    // Attempts one to four each raise an alert that must be closed with COMMON_OK before the next
    // try; the fifth goes straight to cancel with no alert.
    for (int i = 1; i <= 5; ++i) {
        attempt(*screen, "taeyang.lim", "wrong" + std::to_string(i));
        // settle after the count rises so the alert has finished presenting before alertOn looks
        // for it.
        ASSERT_TRUE(pumpUntil([&] { return screen->curFailCount == i; })) << i;
        app->harness.settle();
        if (i < 5) {
            ASSERT_TRUE(alertOn(*screen)) << i;
            app->harness.tapText(localizedMessage("COMMON_OK"));
            app->harness.finishTransitions();
            EXPECT_TRUE(lock->events.empty());
        }
    }
    ASSERT_TRUE(pumpUntil([&] { return !lock->events.empty(); }));
    EXPECT_EQ(lock->events, std::vector<std::string>{"cancel"});
    EXPECT_FALSE(lock->presentedViewController());
}

TEST_F(DayLoginTest, ReturnLeadsFromTheIdToTheKeypadAndTheKeypadSignsIn) {
    auto screen = presentDayLogin();
    typeInto(screen->idEditText, "jiwoo.han");
    ASSERT_TRUE(app->harness.pressReturn());
    app->harness.settle();
    ASSERT_TRUE(screen->pwEditText->isEditing());
    // The form is shortened by the keypad's height while it is up.
    EXPECT_DOUBLE_EQ(screen->screenLayout->frame().height(),
                     screen->contentFrame().height() - SecureKeypadView::letterHeight);
    // On this screen the keypad's 다음 key submits the sign-in rather than only closing the keypad.
    typeOnKeypad(*screen->pwEditText->keypad(), signintest::kPassword);
    ASSERT_TRUE(app->harness.tap(screen->pwEditText->keypad()->keyWithTitle("다음")));
    ASSERT_TRUE(pumpUntil([&] { return !lock->events.empty(); }));
    EXPECT_EQ(lock->events, std::vector<std::string>{"success"});
}

}  // namespace
