/*
 * Exercises LoginVC, the full-screen sign-in form, presented over a Host that implements
 * LoginViewDelegate and logs its callbacks. Each sign-in request is read back from
 * delegate->starts, so tests can check what would be sent without a server: the trimmed id, auth
 * type "0" and the keypad-ciphered password. pumpUntil waits for the simulated replies. After
 * success the form presents LoginSelectVC and then a PIN or pattern screen; onAuthCancel brings
 * back the choice, and onAuthSuccess takes everything down and reports finished. Further tests
 * cover each failure outcome's message and overlay, keyboard-only use with a hardware keyboard
 * attached, pending error messages, and the test-build server label.
 */
#include "signin/LoginVC.h"

#include "core/AppFunc.h"
#include "core/_App.h"
#include "core/_Server.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "frameworks/securekeypad/SecureCipher.h"
#include "frameworks/securekeypad/SecureKeypadSettings.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Pasteboard.h"
#include "signin/lock/PatternVC.h"
#include "signin/lock/PinVC.h"
#include "tests/app/signin/SignInFixture.h"

namespace {

using signintest::SignInTest;

// Logs the two delegate callbacks in order; tests compare the whole vector, so a repeated callback
// fails them.
class Host : public ui::ViewController, public LoginViewDelegate {
  public:
    void onLoginFinished() override { events.push_back("finished"); }
    void onChangeScreenGeneration() override { events.push_back("changeUI"); }
    std::vector<std::string> events;
};

class LoginVCTest : public SignInTest {
  protected:
    // Each call replaces host, so loops that dismiss and present again start with an empty events
    // list and a new LoginVC.
    std::shared_ptr<LoginVC> presentLogin() {
        host = std::make_shared<Host>();
        app->harness.show(host);
        auto screen = std::make_shared<LoginVC>();
        screen->loginDelegate = host;
        screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        host->present(screen, false);
        app->harness.settle();
        return screen;
    }
    // An empty argument skips that field entirely, so the empty-id case leaves the id field as the
    // form set it.
    void fillIn(LoginVC& screen, const std::string& id, const std::string& password) {
        if (!id.empty())
            typeInto(screen.id, id);
        if (!password.empty())
            typeSecure(*screen.pw, password, false);
    }
    std::shared_ptr<Host> host;
};

TEST_F(LoginVCTest, AnEmptyIdOrPasswordWarnsAndStartsNothing) {
    struct Case {
        std::string id, password;
    };
    // The three cases are an empty id, an id of only spaces (trimmed to empty) and an empty
    // password. Each must show the toast, start no sign-in and drop the toast within three
    // seconds.
    for (const Case& c : {Case{"", "abc"}, Case{"   ", "abc"}, Case{"jiwoo.han", ""}}) {
        auto screen = presentLogin();
        fillIn(*screen, c.id, c.password);
        ASSERT_TRUE(app->harness.tap(screen->loginButton));
        app->harness.advance(0.1);
        EXPECT_TRUE(shown(localizedMessage("TOASTWARNINGEMPTYLOGININFO"))) << "[" << c.id << "]";
        EXPECT_TRUE(delegate->starts.empty());
        app->harness.advance(3);
        EXPECT_FALSE(shown(localizedMessage("TOASTWARNINGEMPTYLOGININFO")));
        // Dismissing from host takes the form down so the next pass starts clean.
        host->dismiss(false);
        app->harness.settle();
    }
}

TEST_F(LoginVCTest, SignsInWithTheKeypadCipherKeepsItOnlyAfterSuccessAndEndsAfterTheLockIsSetUp) {
    auto screen = presentLogin();
    // A lock sign-in left another type behind.
    delegate->loginManager->setInputAuthType(std::string("1"));
    // The id has spaces around it to show that starts receives it trimmed. The auth type "1"
    // seeded above must come back as "0" for a password sign-in.
    fillIn(*screen, "  jiwoo.han ", signintest::kPassword);
    ASSERT_TRUE(app->harness.tap(screen->loginButton));
    ASSERT_EQ(delegate->starts.size(), 1U);
    const auto& start = delegate->starts[0];
    EXPECT_EQ(start.action, "login");
    EXPECT_EQ(start.userId, "jiwoo.han");
    EXPECT_EQ(start.authType, "0");
    EXPECT_TRUE(start.screenWaits);
    // Nothing is kept when the request starts: the cipher text is saved only once the server
    // accepts, as the checks after LoginSelectVC appears show.
    EXPECT_FALSE(start.passwordKept);
    ASSERT_TRUE(start.password);
    // What is sent is the cipher text, not the typed text; decrypting it with the keypad key gives
    // kPassword back.
    EXPECT_NE(*start.password, signintest::kPassword);
    EXPECT_EQ(SecureCipher::decrypt(SecureKeypadSettings::secureKey(), *start.password),
              std::optional<std::string>(signintest::kPassword));

    ASSERT_TRUE(pumpUntil([&] {
        return std::dynamic_pointer_cast<LoginSelectVC>(screen->presentedViewController()) != nullptr;
    }));
    // After acceptance the saved password equals the sent cipher text, and LastPWLoginDate is
    // today.
    EXPECT_EQ(CommonFunc::getSavedUserPw(), start.password);
    EXPECT_EQ(CommonFunc::getData("LastPWLoginDate"), AppFunc::todayDateString());
    // Waits for the loading overlay to go before the choice is tapped.
    waitForOverlayGone();

    // The pattern screen left without success brings the choice back.
    auto select = std::dynamic_pointer_cast<LoginSelectVC>(screen->presentedViewController());
    ASSERT_TRUE(app->harness.tap(select->patternChoice));
    app->harness.finishTransitions();
    auto pattern = std::dynamic_pointer_cast<PatternVC>(screen->presentedViewController());
    ASSERT_TRUE(pattern);
    // isBackButton shows the pattern screen was opened in setup use, with a way back.
    EXPECT_TRUE(pattern->isBackButton);
    pattern->dismiss(false);
    app->harness.settle();
    // onAuthCancel is called by hand after the dismiss, as the lock screen does when left without
    // success; the form must present LoginSelectVC again and not finish.
    screen->onAuthCancel();
    app->harness.finishTransitions();
    select = std::dynamic_pointer_cast<LoginSelectVC>(screen->presentedViewController());
    ASSERT_TRUE(select);
    ASSERT_TRUE(app->harness.tap(select->pinChoice));
    app->harness.finishTransitions();
    auto pin = std::dynamic_pointer_cast<PinVC>(screen->presentedViewController());
    ASSERT_TRUE(pin);
    // step 0 means the PIN screen starts at the first entry of a new PIN.
    EXPECT_EQ(pin->step, 0);
    EXPECT_TRUE(host->events.empty());

    pin->dismiss(false);
    app->harness.settle();
    // Only onAuthSuccess ends the flow: the form is gone from host and finished is reported once.
    screen->onAuthSuccess();
    app->harness.finishTransitions();
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_EQ(host->events, std::vector<std::string>{"finished"});
}

TEST_F(LoginVCTest, ARefusedPasswordShowsTheServersMessageAndKeepsNoPassword) {
    auto screen = presentLogin();
    fillIn(*screen, "jiwoo.han", "wrong1");
    ASSERT_TRUE(app->harness.tap(screen->loginButton));
    // The refusal text comes from the simulated server reply. Afterwards nothing is saved and the
    // loading overlay's refCnt is back at 0.
    ASSERT_TRUE(pumpUntil([&] { return shown("아이디 또는 비밀번호가 올바르지 않습니다"); }));
    EXPECT_FALSE(CommonFunc::getSavedUserPw());
    EXPECT_FALSE(CommonFunc::getData("LastPWLoginDate"));
    EXPECT_EQ(delegate->loadingView->refCnt, 0);
}

TEST_F(LoginVCTest, ReturnInTheIdOpensTheKeypadAndTheKeypadsCompletionSignsIn) {
    auto screen = presentLogin();
    typeInto(screen->id, "jiwoo.han");
    ASSERT_TRUE(app->harness.pressReturn());
    app->harness.settle();
    ASSERT_TRUE(screen->pw->isEditing());
    typeOnKeypad(*screen->pw->keypad(), signintest::kPassword);
    // The completion key's title is asked of the keypad; tapping it starts the sign-in at once,
    // with no login button tap.
    ASSERT_TRUE(
        app->harness.tap(screen->pw->keypad()->keyWithTitle(screen->pw->keypad()->completionTitle())));
    ASSERT_EQ(delegate->starts.size(), 1U);
    EXPECT_EQ(delegate->starts[0].userId, "jiwoo.han");
}

TEST_F(LoginVCTest, TheWholeSignInByKeyboard) {
    // The pasteboard is seeded so the test can show that ctrl-V in the keypad neither inserts its
    // text nor alters it.
    ui::Pasteboard::general().setString("pasted");
    auto screen = presentLogin();
    ASSERT_TRUE(app->harness.tap(screen->id));
    ASSERT_TRUE(app->harness.type("jiwoo.han"));
    ASSERT_TRUE(app->harness.pressReturn());
    // The keypad is open and takes the keys: '!' straight from the keyboard, a typo taken back,
    // nothing pasted in.
    ASSERT_TRUE(screen->pw->isFirstResponder());
    // Ten keys, one taken back and one '!' added must come to kPassword's length, so the paste
    // added nothing.
    ASSERT_TRUE(app->harness.type("kavro12345"));
    ASSERT_TRUE(app->harness.backspace());
    ASSERT_TRUE(app->harness.pressKey("v", ui::keyModifierControl));
    ASSERT_TRUE(app->harness.type("!"));
    EXPECT_EQ(screen->pw->inputLength(), std::string(signintest::kPassword).size());
    // The typed password appears in no shown text.
    EXPECT_FALSE(shown(signintest::kPassword));
    // Return is the keypad's completion key, which signs in on this screen.
    ASSERT_TRUE(app->harness.pressReturn());
    ASSERT_EQ(delegate->starts.size(), 1U);
    EXPECT_EQ(delegate->starts[0].userId, "jiwoo.han");
    ASSERT_TRUE(delegate->starts[0].password);
    EXPECT_EQ(SecureCipher::decrypt(SecureKeypadSettings::secureKey(), *delegate->starts[0].password),
              std::optional<std::string>(signintest::kPassword));
    EXPECT_EQ(ui::Pasteboard::general().string(), "pasted");
    // Emptied so later tests do not find the seeded text.
    ui::Pasteboard::general().setString("");
}

// At a desk a refused password is told in a notice that Return closes; the password field then has
// the keys again, its keypad open, and what is typed next goes into it.
TEST_F(LoginVCTest, AfterTheRefusalNoticeTheKeysAreBackInThePassword) {
    struct Desk {
        // Sets the hardware keyboard flag and clears it in the destructor, so it is restored even
        // when an ASSERT returns early.
        Desk() { ui::Keyboard::shared().setHardwareKeyboardAttached(true); }
        ~Desk() { ui::Keyboard::shared().setHardwareKeyboardAttached(false); }
    } desk;
    auto screen = presentLogin();
    // One string carries id, Return, password, Return: the first Return moves into the password
    // keypad, the second signs in and draws the refusal.
    ASSERT_TRUE(app->harness.type("jiwoo.han\nwrong1\n"));
    ASSERT_TRUE(pumpUntil([&] { return shown("아이디 또는 비밀번호가 올바르지 않습니다"); }));
    // While the notice is up the password is not editing; typed records its length so the keys
    // typed after it can be counted.
    EXPECT_FALSE(screen->pw->isEditing());
    const auto typed = screen->pw->inputLength();

    // As the desktop host hands the key on.
    ui::Responder::pressKey(ui::keyInputReturn);
    app->harness.finishTransitions();
    EXPECT_FALSE(shown("아이디 또는 비밀번호가 올바르지 않습니다"));
    ASSERT_TRUE(screen->pw->isFirstResponder());
    EXPECT_TRUE(screen->pw->isEditing());
    ASSERT_TRUE(app->harness.type("abc"));
    EXPECT_EQ(screen->pw->inputLength(), typed + 3);
    // Still one request: the Return that closed the notice did not send the password again.
    EXPECT_EQ(delegate->starts.size(), 1U);
}

// At a desk the first keys go to the id, on a fresh start and after a sign-out, which leaves the
// saved id in it: the caret comes after that id, and Return leads on to the password.
TEST_F(LoginVCTest, WithAKeyboardTheFirstKeysGoToTheId) {
    struct Desk {
        Desk() { ui::Keyboard::shared().setHardwareKeyboardAttached(true); }
        ~Desk() { ui::Keyboard::shared().setHardwareKeyboardAttached(false); }
    } desk;
    auto screen = presentLogin();
    // With a keyboard attached the id field becomes first responder on its own, with no tap.
    ASSERT_TRUE(screen->id->isFirstResponder());
    ASSERT_TRUE(app->harness.type("jiwoo.han"));
    EXPECT_EQ(screen->id->text(), "jiwoo.han");
    host->dismiss(false);
    app->harness.settle();

    // A saved id is put in the field with the caret at its end, so "n" is appended to it. The
    // newline moves to the password, and "ab" lands there as two keypad characters.
    CommonFunc::saveUserId("jiwoo.ha");
    screen = presentLogin();
    ASSERT_TRUE(screen->id->isFirstResponder());
    ASSERT_TRUE(app->harness.type("n\nab"));
    EXPECT_EQ(screen->id->text(), "jiwoo.han");
    EXPECT_EQ(screen->pw->inputLength(), 2U);
}

TEST_F(LoginVCTest, OutcomesTakeTheOverlayDownAndShowTheirMessage) {
    struct Case {
        std::function<void(LoginVC&)> outcome;
        std::string shownText;  // empty: nothing shown
        bool alertFromScreen;   // the screen's own alert rather than the shared one
    };
    // Maintenance code sve0 with text shows that text in the screen's alert and ends the process;
    // without text it falls back to a fixed credentials text. Another code shows its text in the
    // shared alert, and the changed-password failure uses changedPasswordMessage. A plain failure
    // shows the server's text, and error 995 shows ALERT_TIMEOUT_ERROR.
    const std::vector<Case> cases = {
        {[](LoginVC& s) { s.onLoginMaintenanceWithMsg(std::string("점검중입니다"), std::string("sve0")); },
         "점검중입니다", true},
        {[](LoginVC& s) { s.onLoginMaintenanceWithMsg(std::nullopt, std::string("sve0")); },
         "아이디 또는 비밀번호가 틀렸습니다.", true},
        {[](LoginVC& s) { s.onLoginMaintenanceWithMsg(std::string("다른 점검"), std::string("sve9")); },
         "다른 점검", false},
        {[](LoginVC& s) { s.onLoginFailedFromChangedPwd(); }, LoginVC::changedPasswordMessage, true},
        {[](LoginVC& s) { s.onLoginFailed(std::string("거절"), std::string("sve1")); }, "거절", false},
        {[](LoginVC& s) { s.onLoginFailedWithErrorCode(995); }, localizedMessage("ALERT_TIMEOUT_ERROR"),
         false},
    };
    for (const Case& c : cases) {
        auto screen = presentLogin();
        // Starting the loading view first shows that each outcome takes it down again: refCnt must
        // return to 0.
        delegate->loadingView->startLoading();
        c.outcome(*screen);
        app->harness.settle();
        EXPECT_EQ(delegate->loadingView->refCnt, 0) << c.shownText;
        EXPECT_TRUE(shown(c.shownText)) << c.shownText;
        if (c.alertFromScreen) {
            EXPECT_TRUE(alertOn(*screen)) << c.shownText;
        }
        // Both button titles are tapped without checking the result, so whichever alert is up is
        // closed and the absent title is harmless.
        app->harness.tapText("확인");
        app->harness.tapText(localizedMessage("COMMON_OK"));
        app->harness.finishTransitions();
        host->dismiss(false);
        app->harness.settle();
    }
    // Only the maintenance message with its text ended the process.
    EXPECT_EQ(exitStatus, -1);
}

TEST_F(LoginVCTest, NoConnectionInTheBackgroundShowsNothing) {
    auto screen = presentLogin();
    // The flag is set only around the call: error 999 in the background shows no connection alert
    // and presents nothing, and it is cleared before the checks so later tests run in the
    // foreground.
    _App::shared().isBackground = true;
    screen->onLoginFailedWithErrorCode(999);
    app->harness.settle();
    _App::shared().isBackground = false;
    EXPECT_FALSE(shown(localizedMessage("ALERT_INTERNET_CONNECTION_ERROR")));
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(LoginVCTest, APendingErrorIsShownOnceAndAPasswordCheckShowsTheChangedPasswordAlert) {
    struct Case {
        std::string message, toast;
    };
    // A message starting with "session:" maps to the localized duplicate-login toast, and any
    // other message is shown as it is. Showing clears it, and the toast is gone after eleven
    // seconds.
    for (const Case& c :
         {Case{"session: another connection logged in", localizedMessage("TOASTDUPLICATEDLOGIN")},
          Case{"another connection logged in", "another connection logged in"}}) {
        delegate->loginManager->setLastErrorMessage(c.message);
        auto screen = presentLogin();
        app->harness.advance(0.1);
        EXPECT_TRUE(shown(c.toast)) << c.message;
        EXPECT_FALSE(delegate->loginManager->lastErrorMessage());
        app->harness.advance(11);
        EXPECT_FALSE(shown(c.toast));
        host->dismiss(false);
        app->harness.settle();
    }
    // pwdCheck 1 at presentation makes the form show changedPasswordMessage in its own alert and
    // reset pwdCheck to 0.
    delegate->pwdCheck = 1;
    auto screen = presentLogin();
    app->harness.finishTransitions();
    auto alert = alertOn(*screen);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), std::optional<std::string>(LoginVC::changedPasswordMessage));
    EXPECT_EQ(delegate->pwdCheck, 0);
}

TEST_F(LoginVCTest, ATestBuildShowsItsServerAndSwitchesToTheOlderScreens) {
    auto& config = _Server::shared();
    // _Server::shared is global, so the whole config is copied here and put back at the end.
    const auto saved = config;
    config.isTest = false;
    auto screen = presentLogin();
    // With isTest false both the server label and the change button are hidden. With isTest true
    // and a Live server, the label reads 운영, and tapping change clears isNew and reports changeUI.
    EXPECT_TRUE(screen->server->isHidden());
    EXPECT_TRUE(screen->change->isHidden());
    host->dismiss(false);
    app->harness.settle();
    config.isTest = true;
    config.type = ServerType::Live;
    screen = presentLogin();
    EXPECT_FALSE(screen->server->isHidden());
    EXPECT_EQ(screen->server->text(), "운영");
    ASSERT_TRUE(app->harness.tap(screen->change));
    app->harness.finishTransitions();
    EXPECT_FALSE(config.isNew);
    EXPECT_EQ(host->events, std::vector<std::string>{"changeUI"});
    config = saved;
}

}  // namespace

namespace {

// Which of the screens a person sees: the one whose view is in the window above the others.
std::string topmost(const std::vector<std::pair<std::string, std::shared_ptr<ui::ViewController>>>& screens) {
    // Each loaded, windowed, visible screen's view is followed up to the window's direct child,
    // and that branch's position plus one among the window's subviews is its rank. For example,
    // with subviews [A, B], a view under B ranks 2 and beats one under A. With nothing visible the
    // result is "none".
    std::string top = "none";
    std::size_t highest = 0;
    for (const auto& [name, controller] : screens) {
        auto view = controller ? controller->viewIfLoaded() : nullptr;
        if (!view || !view->window() || view->isHidden())
            continue;
        // The depth of its branch in the window: later subviews are drawn above earlier ones.
        auto branch = view;
        while (branch->superview() && branch->superview() != view->window())
            branch = branch->superview();
        const auto& siblings = view->window()->subviews();
        const auto at =
            static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), branch) - siblings.begin()) +
            1;
        // With >=, a later entry in the same branch wins a tie, so the sign-in form sharing host's
        // branch would count as on top over main.
        if (at >= highest) {
            highest = at;
            top = name;
        }
    }
    return top;
}

}  // namespace

// After the confirming digit the PIN screen goes and the main screen comes: the sign-in screen, with
// its keypad, never shows between them.
TEST_F(LoginVCTest, ThePinsConfirmationLeadsStraightToTheMainScreen) {
    auto screen = presentLogin();
    fillIn(*screen, "jiwoo.han", signintest::kPassword);
    ASSERT_TRUE(app->harness.tap(screen->loginButton));
    ASSERT_TRUE(pumpUntil([&] {
        return std::dynamic_pointer_cast<LoginSelectVC>(screen->presentedViewController()) != nullptr;
    }));
    waitForOverlayGone();
    auto select = std::dynamic_pointer_cast<LoginSelectVC>(screen->presentedViewController());
    ASSERT_TRUE(app->harness.tap(select->pinChoice));
    app->harness.finishTransitions();
    auto pin = std::dynamic_pointer_cast<PinVC>(screen->presentedViewController());
    ASSERT_TRUE(pin);
    // The same six digits are entered twice, the first to set the PIN and the second to confirm
    // it; digit - '0' turns each character into its button index.
    for (const std::string entry : {"135790", "135790"})
        for (char digit : entry)
            ASSERT_TRUE(app->harness.tap(pin->numbers[static_cast<std::size_t>(digit - '0')])) << digit;

    const std::vector<std::pair<std::string, std::shared_ptr<ui::ViewController>>> screens{
        {"main", host}, {"sign-in", screen}, {"PIN", pin}};
    std::vector<std::string> seen;
    // Each pump records the topmost screen when it changes, so any moment with the sign-in form on
    // top shows up in seen.
    ASSERT_TRUE(pumpUntil([&] {
        const std::string now = topmost(screens);
        if (seen.empty() || seen.back() != now)
            seen.push_back(now);
        return host->events == std::vector<std::string>{"finished"};
    }));
    EXPECT_EQ(topmost(screens), "main");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "sign-in"), 0) << ::testing::PrintToString(seen);
}
