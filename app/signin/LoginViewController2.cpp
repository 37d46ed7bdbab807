/*
 * Builds an older password sign-in form of four plain text fields, for id, password, telephone and
 * birth date, stacked 40 points apart from referenceHeight, and signs in with all four. Return
 * walks the fields in order, and from the last one it signs in. The birth-date field is held to
 * the base's length check, and every field must be non-empty before startPasswordSignIn gets the
 * values.
 */
#include "signin/LoginViewController2.h"

#include "platform/uikit/Button.h"
#include "signin/SignInRules.h"
#include "ui/layout/InsetTextField.h"

void LoginViewController2::viewDidLoad() {
    LoginViewControllerBase::viewDidLoad();
    view()->setBackgroundColor(patternBackground());
    const double w = referenceHeight();
    logoImage = addImage("login_logo.png", 134, 134, w - 140, 0, true);
    idEditText = addTextField(w, "PLACEHOLDERLOGINID");
    idEditText->traits().autocorrectionType = ui::TextAutocorrectionType::no;
    idEditText->traits().autocapitalizationType = ui::TextAutocapitalizationType::none;
    // Each icon sits 9 below its field's top, at left 42, inside the field's 40-point text
    // padding.
    idImageView = addImage("login_icon_id.png", 16, 16, w + 9, 42, false);
    pwEditText = addTextField(w + 40, "PLACEHOLDERLOGINPWD");
    pwEditText->traits().secureTextEntry = true;
    pwImageView = addImage("login_icon_pw.png", 16, 16, w + 49, 42, false);
    telEditText = addTextField(w + 80, "PLACEHOLDERTELEPHONE");
    telEditText->traits().keyboardType = ui::KeyboardType::phonePad;
    telImageView = addImage("call_status_inactive.png", 16, 16, w + 89, 42, false);
    birthEditText = addTextField(w + 120, "PLACEHOLDERBIRTHDAY");
    birthEditText->traits().keyboardType = ui::KeyboardType::numberPad;
    birthEditText->traits().returnKeyType = ui::ReturnKeyType::done;
    birthImageView = addImage("chat_img_termination.png", 16, 16, w + 129, 42, false);
    loginButton = addLoginButton(w + 160);
    loginButton->addTarget(
        weak_from_this(), [this](ui::Control&, const ui::Event*) { login(); },
        ui::ControlEvent::touchUpInside);
    copyRightTextView = addNotice();
    // All four fields are exceptions to the tap that hides the keyboard.
    finishForm({idEditText, pwEditText, telEditText, birthEditText});
}

void LoginViewController2::hideKeyboard() {
    for (const auto& field : {idEditText, pwEditText, telEditText, birthEditText})
        field->resignFirstResponder();
}

void LoginViewController2::moveToNextField(ui::TextField& field) {
    // The order is id, password, telephone, birth date, and Return on the birth date signs in. The
    // method is virtual, so a subclass may reorder it.
    if (&field == idEditText.get())
        pwEditText->becomeFirstResponder();
    else if (&field == pwEditText.get())
        telEditText->becomeFirstResponder();
    else if (&field == telEditText.get())
        birthEditText->becomeFirstResponder();
    else if (&field == birthEditText.get())
        login();
}

bool LoginViewController2::textFieldShouldReturn(ui::TextField& field) {
    moveToNextField(field);
    return true;
}

bool LoginViewController2::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                         const std::string& replacement) {
    if (&field != birthEditText.get())
        return true;
    // Only the birth-date field is limited, to at most 8 UTF-16 units.
    return birthDateEditAllowed(field.text(), range, replacement);
}

void LoginViewController2::login() {
    hideKeyboard();
    const std::string userId = SignInRules::trimmed(idEditText->text());
    const std::string phone = SignInRules::trimmed(telEditText->text());
    const std::string birth = SignInRules::trimmed(birthEditText->text());
    // The password is checked trimmed but sent as typed, so spaces around it are kept. Id, phone
    // and birth date are sent trimmed.
    if (userId.empty() || SignInRules::trimmed(pwEditText->text()).empty() || phone.empty() ||
        birth.empty()) {
        showWarning("TOASTWARNINGEMPTYLOGININFO");
        return;
    }
    startPasswordSignIn(userId, pwEditText->text(), phone, birth);
}
