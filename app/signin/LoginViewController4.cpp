/*
 * Drives an older password sign-in with a text id field and three inline secure keypad fields for
 * password, birth date and phone. All three use the device key read first in viewDidLoad. Whenever
 * one input starts, the focus handlers close the other keypads and the id keyboard. On sign-in the
 * three cipher strings are opened with that key, passed to startPasswordSignIn and then wiped.
 */
#include "signin/LoginViewController4.h"

#include "frameworks/securekeypad/SecureKeypadField.h"
#include "platform/uikit/Button.h"
#include "signin/SignInRules.h"
#include "ui/layout/InsetTextField.h"

void LoginViewController4::viewDidLoad() {
    LoginViewControllerBase::viewDidLoad();
    // Read before the secure fields are added, because each one is given this key.
    secureKey = SignInRules::deviceSecureKey();
    view()->setBackgroundColor(patternBackground());
    const double d = referenceHeight();
    logoImage = addImage("login_logo.png", 134, 134, d - 140, 0, true);
    idEditText = addTextField(d, "PLACEHOLDERLOGINID");
    idEditText->traits().autocorrectionType = ui::TextAutocorrectionType::no;
    idEditText->traits().autocapitalizationType = ui::TextAutocapitalizationType::none;
    idImageView = addImage("login_icon_id.png", 16, 16, d + 9, 42, false);
    pwEditBackView = addWhiteBack(d + 40);
    pwEditText = addSecureField(d + 40, "PLACEHOLDERLOGINPWD", SecureKeypadField::letterKeypad, 20, 0, "다음",
                                *secureKey);
    pwImageView = addImage("login_icon_pw.png", 16, 16, d + 49, 42, false);
    birthEditBackView = addWhiteBack(d + 80);
    // Birth date takes exactly 8 digits, since the maximum and minimum are both 8.
    birthEditText = addSecureField(d + 80, "PLACEHOLDERBIRTHDAY", SecureKeypadField::digitKeypad, 8, 8,
                                   "완료", *secureKey);
    birthImageView = addImage("chat_img_termination.png", 16, 16, d + 89, 42, false);
    telEditBackView = addWhiteBack(d + 120);
    telEditText = addSecureField(d + 120, "PLACEHOLDERTELEPHONE", SecureKeypadField::digitKeypad, 20, 0,
                                 "다음", *secureKey);
    telImageView = addImage("call_status_inactive.png", 16, 16, d + 129, 42, false);
    loginButton = addLoginButton(d + 160);
    loginButton->addTarget(
        weak_from_this(), [this](ui::Control&, const ui::Event*) { onLoginClick(); },
        ui::ControlEvent::touchUpInside);
    copyRightTextView = addNotice();
    finishForm({idEditText});
}

void LoginViewController4::hideKeyboard() {
    idEditText->resignFirstResponder();
    for (const auto& field : {pwEditText, telEditText, birthEditText})
        field->resignKeypadFirstResponder();
}

void LoginViewController4::keyboardShown(const ui::Notification&) {
    for (const auto& field : {pwEditText, telEditText, birthEditText})
        field->resignKeypadFirstResponder();
}

bool LoginViewController4::textFieldShouldReturn(ui::TextField& field) {
    if (&field == idEditText.get()) {
        pwEditText->becomeKeypadFirstResponder();
        // Opening the password keypad also closes the other two keypads, in case one was up.
        telEditText->resignKeypadFirstResponder();
        birthEditText->resignKeypadFirstResponder();
    }
    return true;
}

bool LoginViewController4::secureKeypadFieldShouldReturn(SecureKeypadField& field) {
    // Return moves from password to birth date to telephone, following the rows from the top, and
    // from the telephone it signs in.
    if (&field == pwEditText.get())
        birthEditText->becomeKeypadFirstResponder();
    else if (&field == birthEditText.get())
        telEditText->becomeKeypadFirstResponder();
    else if (&field == telEditText.get())
        onLoginClick();
    return true;
}

void LoginViewController4::secureKeypadFieldWillBeginEditing(SecureKeypadField& field) {
    idEditText->resignFirstResponder();
    for (const auto& other : {pwEditText, telEditText, birthEditText})
        if (other.get() != &field)
            other->resignKeypadFirstResponder();
}

std::string LoginViewController4::opened(const SecureKeypadField& field) const {
    // With no device key this yields an empty string and does not try to open the cipher.
    return secureKey ? SignInRules::decrypt(*secureKey, field.cipherString()) : std::string();
}

void LoginViewController4::onLoginClick() {
    hideKeyboard();
    // Lengths are checked first, so nothing is opened when a field is empty.
    if (SignInRules::trimmed(idEditText->text()).empty() || pwEditText->inputLength() == 0 ||
        birthEditText->inputLength() == 0 || telEditText->inputLength() == 0) {
        showWarning("TOASTWARNINGEMPTYLOGININFO");
        return;
    }
    std::string password = opened(*pwEditText);
    std::string phone = opened(*telEditText);
    std::string birth = opened(*birthEditText);
    // The id is checked trimmed but sent as typed.
    startPasswordSignIn(idEditText->text(), password, phone, birth);
    // The opened copies are wiped once startPasswordSignIn returns.
    SignInRules::wipe(password);
    SignInRules::wipe(phone);
    SignInRules::wipe(birth);
}
