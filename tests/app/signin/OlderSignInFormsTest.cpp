/*
 * Covers the four older sign-in forms, LoginViewController to LoginViewController4, each presented
 * with no delegate over a plain host view controller. Tests check the eight-character birth-date
 * limit, Return leading from field to field, and the password sent as typed or as keypad cipher
 * text. They check how the third form's full-screen keypads hand their opened texts to the sign-in
 * and then clear them, and the length limits and completion rules of the fourth form's secure
 * fields. After onLoginSuccess an action sheet of lock choices appears: Cancel or Escape signs
 * out, and its PIN row opens PinViewController in setup use.
 */
#include "signin/LoginViewController.h"
#include "signin/LoginViewController2.h"
#include "signin/LoginViewController3.h"
#include "signin/LoginViewController4.h"

#include "frameworks/securekeypad/SecureCipher.h"
#include "frameworks/securekeypad/SecureKeypadSettings.h"
#include "frameworks/securekeypad/SecureKeypadViewController.h"
#include "platform/uikit/Label.h"
#include "signin/lock/PinViewController.h"
#include "tests/app/signin/SignInFixture.h"
#include "ui/layout/InsetTextField.h"

namespace {

using signintest::SignInTest;

class Owner : public ui::ViewController, public LoginViewDelegate {
  public:
    void onLoginFinished() override { events.push_back("finished"); }
    void onChangeScreenGeneration() override { events.push_back("changeUI"); }
    std::vector<std::string> events;
};

class OlderFormsTest : public SignInTest {
  protected:
    template <class Screen>
    std::shared_ptr<Screen> present() {
        host = std::make_shared<ui::ViewController>();
        app->harness.show(host);
        auto screen = std::make_shared<Screen>();
        host->present(screen, false);
        app->harness.settle();
        return screen;
    }
    // A sign-in that succeeded on `screen`: the lock choice slides up over it.
    std::shared_ptr<CommonActionSheetViewController> lockChoiceAfterSignIn(LoginViewController& screen) {
        screen.onLoginSuccess();
        app->harness.finishTransitions();
        app->harness.advance(CommonActionSheetViewController::slideSeconds + 0.1);
        return std::dynamic_pointer_cast<CommonActionSheetViewController>(screen.presentedViewController());
    }
    std::shared_ptr<ui::ViewController> host;
};

TEST_F(OlderFormsTest, TheBirthDateTakesAtMostEightCharacters) {
    struct Case {
        std::string before, typed, after;
    };
    // Cases: eight characters pasted into an empty field are kept, a ninth typed key is refused,
    // and five pasted onto four would make nine and are refused whole. Four pasted onto four make
    // exactly eight and are kept.
    for (const Case& c : {Case{"", "19900101", "19900101"}, Case{"19900101", "2", "19900101"},
                          Case{"1990", "01012", "1990"}, Case{"1990", "0101", "19900101"}}) {
        auto screen = present<LoginViewController2>();
        screen->birthEditText->setText(c.before);
        ASSERT_TRUE(app->harness.tap(screen->birthEditText));
        // One key typed, or longer text pasted at once.
        if (c.typed.size() == 1)
            app->harness.type(c.typed);
        else
            app->harness.firstResponder()->insertText(c.typed);
        EXPECT_EQ(screen->birthEditText->text(), c.after) << c.before << "+" << c.typed;
        host->dismiss(false);
        app->harness.settle();
    }
    // A deletion whose range runs past the end of the four characters of "1990" is refused.
    EXPECT_FALSE(LoginViewControllerBase::birthDateEditAllowed("1990", {3, 2}, ""));
}

TEST_F(OlderFormsTest, ReturnLeadsThroughTheFourFieldsAndSendsThePasswordAsTyped) {
    auto screen = present<LoginViewController2>();
    // The id is sent trimmed but the password as typed, spaces and all. Return leads from id to
    // password, phone and birth date, and Return in the birth date submits.
    typeInto(screen->idEditText, " minjun.choi ");
    ASSERT_TRUE(app->harness.pressReturn());
    EXPECT_EQ(app->harness.firstResponder(), screen->pwEditText);
    // A password of three spaces counts as empty, so that submission only warns.
    app->harness.type("   ");
    ASSERT_TRUE(app->harness.pressReturn());
    EXPECT_EQ(app->harness.firstResponder(), screen->telEditText);
    app->harness.type("01012345678");
    ASSERT_TRUE(app->harness.pressReturn());
    EXPECT_EQ(app->harness.firstResponder(), screen->birthEditText);
    app->harness.type("19900101");
    ASSERT_TRUE(app->harness.pressReturn());
    // A password of spaces only is empty.
    app->harness.advance(0.1);
    EXPECT_TRUE(shown(localizedMessage("TOASTWARNINGEMPTYLOGININFO")));
    EXPECT_TRUE(delegate->starts.empty());

    // Set directly rather than typed; the request carries it unchanged, alongside phone, birth
    // date, authType "0" and passwordKept false.
    screen->pwEditText->setText(" kavro1234! ");
    ASSERT_TRUE(app->harness.tap(screen->loginButton));
    ASSERT_EQ(delegate->starts.size(), 1U);
    const auto& start = delegate->starts[0];
    EXPECT_EQ(start.userId, "minjun.choi");
    EXPECT_EQ(start.password, " kavro1234! ");
    EXPECT_EQ(start.phone, "01012345678");
    EXPECT_EQ(start.birth, "19900101");
    EXPECT_EQ(start.authType, "0");
    EXPECT_FALSE(start.passwordKept);
}

TEST_F(OlderFormsTest, TheFullScreenKeypadsFillTheirRowsAndHandOverTheOpenedTexts) {
    auto screen = present<LoginViewController3>();
    // currentKeypadView is 0 with no keypad; the password keypad is 1 and the phone keypad 2, and
    // each is a presented view controller rather than an inline keypad.
    EXPECT_FALSE(screen->currentKeypadView);
    typeInto(screen->idEditText, "minjun.choi");
    ASSERT_TRUE(app->harness.pressReturn());
    app->harness.finishTransitions();
    ASSERT_EQ(screen->currentKeypadView, 1);
    EXPECT_EQ(screen->isKeypadShowing, true);
    ASSERT_EQ(screen->presentedViewController(), screen->pwEditKeypadView);
    typeOnKeypad(*screen->pwEditKeypadView->keypad(), "kavro");
    ASSERT_TRUE(app->harness.tap(screen->pwEditKeypadView->keypad()->keyWithTitle(
        screen->pwEditKeypadView->keypad()->completionTitle())));
    app->harness.finishTransitions();
    // Five keys give five masking stars in black; the opened text stays held until the sign-in.
    EXPECT_EQ(screen->pwEditText->text(), "*****");
    EXPECT_EQ(screen->pwEditText->textColor(), ui::Color::blackColor());
    EXPECT_EQ(screen->currentKeypadView, 0);
    EXPECT_EQ(screen->isKeypadShowing, false);
    EXPECT_FALSE(screen->presentedViewController());

    // A second finish at rest changes nothing.
    screen->secureInputFinish(0);
    EXPECT_EQ(screen->pwEditText->text(), "*****");

    // The phone row shows its digits; an empty finish brings the placeholder back.
    ASSERT_TRUE(app->harness.tap(screen->telEditText));
    app->harness.finishTransitions();
    ASSERT_EQ(screen->currentKeypadView, 2);
    typeOnKeypad(*screen->telEditKeypadView->keypad(), "01012345678");
    ASSERT_TRUE(app->harness.tap(screen->telEditKeypadView->keypad()->keyWithTitle(
        screen->telEditKeypadView->keypad()->completionTitle())));
    app->harness.finishTransitions();
    // Unlike the password, the phone row shows its digits.
    EXPECT_EQ(screen->telEditText->text(), "01012345678");

    screen->birthEditText->setText("19900101");
    ASSERT_TRUE(app->harness.tap(screen->loginButton));
    ASSERT_EQ(delegate->starts.size(), 1U);
    EXPECT_EQ(delegate->starts[0].password, "kavro");
    EXPECT_EQ(delegate->starts[0].phone, "01012345678");
    EXPECT_EQ(delegate->starts[0].birth, "19900101");
    // The opened texts are gone once handed over.
    EXPECT_FALSE(screen->plainPw);
    EXPECT_FALSE(screen->plainTel);
    EXPECT_EQ(screen->pwEditText->text(), localizedMessage("PLACEHOLDERLOGINPWD"));
    EXPECT_EQ(screen->pwEditText->textColor(), LoginViewController3::placeholderColor());
}

// At a keyboard Return (the keypad's Enter too, which the host hands on as Return) in the password
// signs in as 로그인 does; the on-screen keypad's 다음 only closes the keypad.
TEST_F(OlderFormsTest, ReturnInThePasswordSignsInAsTheButtonDoes) {
    // Here the password keypad is inline: keyboard keys go into it, and 다음 closes it without
    // signing in. Return while it is first responder signs in with the cipher text.
    auto screen = present<LoginViewController>();
    ASSERT_TRUE(app->harness.tap(screen->idEditText));
    ASSERT_TRUE(app->harness.type("jiwoo.han"));
    ASSERT_TRUE(app->harness.pressReturn());
    ASSERT_TRUE(screen->pwEditText->isEditing());
    ASSERT_TRUE(app->harness.type(signintest::kPassword));
    ASSERT_TRUE(app->harness.tap(screen->pwEditText->keypad()->keyWithTitle("다음")));
    app->harness.settle();
    EXPECT_FALSE(screen->pwEditText->isEditing());
    EXPECT_TRUE(delegate->starts.empty());

    ASSERT_TRUE(app->harness.tap(screen->pwEditText));
    ASSERT_TRUE(screen->pwEditText->isFirstResponder());
    ASSERT_TRUE(app->harness.pressReturn());
    ASSERT_EQ(delegate->starts.size(), 1U);
    EXPECT_EQ(delegate->starts[0].userId, "jiwoo.han");
    ASSERT_TRUE(delegate->starts[0].password);
    EXPECT_EQ(SecureCipher::decrypt(SecureKeypadSettings::secureKey(), *delegate->starts[0].password),
              std::optional<std::string>(signintest::kPassword));
}

TEST_F(OlderFormsTest, ThreeSecureFieldsLeadOnByReturnAndTheLastSignsIn) {
    auto screen = present<LoginViewController4>();
    // The birth date takes exactly eight characters; the password and phone take up to 20.
    EXPECT_EQ(screen->birthEditText->minLength(), 8);
    EXPECT_EQ(screen->birthEditText->maxLength(), 8);
    EXPECT_EQ(screen->pwEditText->maxLength(), 20);
    EXPECT_EQ(screen->telEditText->maxLength(), 20);
    typeInto(screen->idEditText, " minjun.choi ");
    ASSERT_TRUE(app->harness.pressReturn());
    ASSERT_TRUE(screen->pwEditText->isEditing());
    // The form shrinks by the letter keypad's height for the password and by the digit keypad's
    // height for the birth date.
    EXPECT_DOUBLE_EQ(screen->screenLayout->frame().height(),
                     screen->contentFrame().height() - SecureKeypadView::letterHeight);
    typeOnKeypad(*screen->pwEditText->keypad(), signintest::kPassword);
    ASSERT_TRUE(app->harness.tap(screen->pwEditText->keypad()->keyWithTitle("다음")));
    app->harness.settle();
    ASSERT_TRUE(screen->birthEditText->isEditing());
    EXPECT_DOUBLE_EQ(screen->screenLayout->frame().height(),
                     screen->contentFrame().height() - SecureKeypadView::digitHeight);
    typeOnKeypad(*screen->birthEditText->keypad(), "1990010");
    // Below eight digits the completion key does nothing.
    ASSERT_TRUE(app->harness.tap(screen->birthEditText->keypad()->keyWithTitle("완료")));
    // Seven digits: the field is still editing, so the keypad stayed open.
    ASSERT_TRUE(screen->birthEditText->isEditing());
    typeOnKeypad(*screen->birthEditText->keypad(), "1");
    ASSERT_TRUE(app->harness.tap(screen->birthEditText->keypad()->keyWithTitle("완료")));
    app->harness.settle();
    ASSERT_TRUE(screen->telEditText->isEditing());
    typeOnKeypad(*screen->telEditText->keypad(), "01012345678");
    // 다음 in the last field signs in; this form sends the id untrimmed, unlike the second form.
    ASSERT_TRUE(app->harness.tap(screen->telEditText->keypad()->keyWithTitle("다음")));
    ASSERT_EQ(delegate->starts.size(), 1U);
    const auto& start = delegate->starts[0];
    EXPECT_EQ(start.userId, " minjun.choi ");
    EXPECT_EQ(start.password, signintest::kPassword);
    EXPECT_EQ(start.birth, "19900101");
    EXPECT_EQ(start.phone, "01012345678");
    EXPECT_EQ(start.authType, "0");
}

TEST_F(OlderFormsTest, ACancelledLockChoiceSignsOutAndAFinishedLockEndsTheScreen) {
    auto screen = present<LoginViewController>();
    auto sheet = lockChoiceAfterSignIn(*screen);
    ASSERT_TRUE(sheet);
    // Under the default biometry settings the sheet has three rows; Cancel slides it away and
    // signs out once.
    EXPECT_EQ(sheet->actionButtons->size(), 3U);
    ASSERT_TRUE(app->harness.tap(sheet->cancelButton->backButton));
    app->harness.advance(CommonActionSheetViewController::slideSeconds + 0.1);
    app->harness.finishTransitions();
    EXPECT_EQ(delegate->logouts, 1);

    // Without biometrics the sheet offers two locks; leaving the lock screen offers it again.
    ui::LAContext::setSettings({.type = ui::LABiometryType::none, .enrolled = false, .passcodeSet = true});
    sheet = lockChoiceAfterSignIn(*screen);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->actionButtons->size(), 2U);
    EXPECT_EQ((*sheet->actionButtons)[0]->titleTextView->text(), localizedMessage("DIALOGTEXTPINPASSWORD"));
    ASSERT_TRUE(app->harness.tap((*sheet->actionButtons)[0]->backButton));
    app->harness.advance(CommonActionSheetViewController::slideSeconds + 0.1);
    app->harness.finishTransitions();
    // The older screens register the lock with the older PIN screen, in setup use.
    auto pin = std::dynamic_pointer_cast<PinViewController>(screen->presentedViewController());
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->isBackButton, true);
    EXPECT_EQ(pin->step, 0);
    screen->presentedViewController()->dismiss(false);
    app->harness.settle();
    // onAuthCancel after leaving the PIN screen presents the sheet again without signing out, so
    // logouts stays at 1.
    screen->onAuthCancel();
    app->harness.finishTransitions();
    EXPECT_TRUE(
        std::dynamic_pointer_cast<CommonActionSheetViewController>(screen->presentedViewController()));
    EXPECT_EQ(delegate->logouts, 1);
}

// Escape answers the lock choice as its Cancel row does: the sheet slides away and the user is
// signed out.
TEST_F(OlderFormsTest, EscapeOnTheLockChoiceIsItsCancel) {
    auto screen = present<LoginViewController>();
    auto sheet = lockChoiceAfterSignIn(*screen);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(app->harness.findByText(localizedMessage("DIALOGTITLESELECTINSTANCEPASSWORD")));
    // Nothing is first responder while the sheet is up, yet Escape is still handled and answered
    // as the Cancel row.
    ASSERT_EQ(ui::Responder::currentFirstResponder(), nullptr);
    // As the desktop host hands the key on.
    EXPECT_TRUE(ui::Responder::pressKey(ui::keyInputEscape));
    app->harness.advance(CommonActionSheetViewController::slideSeconds + 0.1);
    app->harness.finishTransitions();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(delegate->logouts, 1);
}

}  // namespace
