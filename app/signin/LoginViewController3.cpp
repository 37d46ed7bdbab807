/*
 * Drives an older password sign-in in which the password and phone rows are tappable labels that
 * present a full-screen secure keypad, while id and birth date are text fields. When a keypad
 * finishes, secureInputFinish opens its cipher text with that keypad's key, stores the plain text
 * in plainPw or plainTel, and shows the row, masked for the password. currentKeypadView records
 * which keypad is up, so that callback knows where the result belongs. Sign-in sends the stored
 * texts, then wipes and clears them, and the destructor wipes whatever is left.
 */
#include "signin/LoginViewController3.h"

#include "core/LocalizedMessage.h"
#include "frameworks/securekeypad/SecureKeypadViewController.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "signin/SignInRules.h"
#include "ui/layout/ControlHelper.h"
#include "ui/layout/InsetTextField.h"

namespace {

// Values kept in currentKeypadView; 0 there means no keypad is up.
constexpr int passwordKeypad = 1;
constexpr int phoneKeypad = 2;

}  // namespace

LoginViewController3::~LoginViewController3() {
    // Wipes any plain text still held when the screen is freed between keypad entry and sign-in.
    wipeSecrets();
}

ui::Color LoginViewController3::placeholderColor() {
    return ui::Color::fromRGB255(191, 191, 205);
}

void LoginViewController3::viewDidLoad() {
    LoginViewControllerBase::viewDidLoad();
    view()->setBackgroundColor(patternBackground());
    const double d = referenceHeight();
    logoImage = addImage("login_logo.png", 134, 134, d - 140, 0, true);
    idEditText = addTextField(d, "PLACEHOLDERLOGINID");
    idEditText->traits().autocorrectionType = ui::TextAutocorrectionType::no;
    idEditText->traits().autocapitalizationType = ui::TextAutocapitalizationType::none;
    idImageView = addImage("login_icon_id.png", 16, 16, d + 9, 42, false);
    // Each row is a label at left 70, where a text field's padded text starts (30 margin plus 40
    // padding). A tap calls the given member function through the pointer to member.
    auto row = [&](double top, const std::string& key, auto action) {
        auto label =
            ControlHelper::createLabel(*baseLayout, false, false, false, false, false, placeholderColor(),
                                       ui::Color::whiteColor(), -1, fieldHeight, top, 70, 30, 0, 14);
        label->setText(localizedMessage(key));
        label->setUserInteractionEnabled(true);
        label->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            weak_from_this(), [this, action](ui::GestureRecognizer&) { (this->*action)(); }));
        baseLayout->addSubview(label);
        return label;
    };
    pwEditBackView = addWhiteBack(d + 40);
    pwEditText = row(d + 40, "PLACEHOLDERLOGINPWD", &LoginViewController3::openPwVC);
    pwImageView = addImage("login_icon_pw.png", 16, 16, d + 49, 42, false);
    telEditBackView = addWhiteBack(d + 80);
    telEditText = row(d + 80, "PLACEHOLDERTELEPHONE", &LoginViewController3::openTelVC);
    telImageView = addImage("call_status_inactive.png", 16, 16, d + 89, 42, false);
    birthEditText = addTextField(d + 120, "PLACEHOLDERBIRTHDAY");
    birthEditText->traits().keyboardType = ui::KeyboardType::numberPad;
    birthEditText->traits().returnKeyType = ui::ReturnKeyType::done;
    birthImageView = addImage("chat_img_termination.png", 16, 16, d + 129, 42, false);
    loginButton = addLoginButton(d + 160);
    loginButton->addTarget(
        weak_from_this(), [this](ui::Control&, const ui::Event*) { onLoginClick(); },
        ui::ControlEvent::touchUpInside);
    copyRightTextView = addNotice();
    // Only id and birth date are passed as exceptions to the tap that hides the keyboard.
    finishForm({idEditText, birthEditText});
    secureKey = SignInRules::deviceSecureKey();
    isKeypadShowing = false;
    // Both keypads are made once here and reused each time their row is tapped.
    pwEditKeypadView = makeKeypad();
    telEditKeypadView = makeKeypad();
}

std::shared_ptr<SecureKeypadViewController> LoginViewController3::makeKeypad() {
    auto keypad = std::make_shared<SecureKeypadViewController>(
        std::static_pointer_cast<ui::ViewController>(shared_from_this()));
    keypad->setDelegate(std::dynamic_pointer_cast<SecureKeypadViewControllerDelegate>(shared_from_this()));
    // No key is set on the keypad when deviceSecureKey returned none.
    if (secureKey)
        keypad->setSecureKey(*secureKey);
    return keypad;
}

void LoginViewController3::openPwVC() {
    openKeypad(passwordKeypad);
}

void LoginViewController3::openTelVC() {
    openKeypad(phoneKeypad);
}

void LoginViewController3::openKeypad(int which) {
    const bool password = which == passwordKeypad;
    auto keypad = password ? pwEditKeypadView : telEditKeypadView;
    // Returns while any presentation is up, so a second tap cannot stack another keypad or change
    // currentKeypadView.
    if (!keypad || presentedViewController())
        return;
    // The keypad screen covers the form: the id and birth-date keyboard goes.
    view()->endEditing(true);
    currentKeypadView = which;
    isKeypadShowing = true;
    keypad->setHint(localizedMessage(password ? "PLACEHOLDERLOGINPWD" : "PLACEHOLDERTELEPHONE"),
                    ui::Font::named("Helvetica", 14));
    SecureKeypadOptions options;
    options.showsCursor = true;
    options.showsDeleteAllKey = true;
    keypad->setOptions(options);
    keypad->setupKeyboard(
        password ? SecureKeypadViewController::letterKeypad : SecureKeypadViewController::digitKeypad,
        password ? 20 : 16, 0, false, "");
    present(keypad, true);
}

void LoginViewController3::showRow(ui::Label& row, const std::string& text, bool masked,
                                   const std::string& placeholderKey) {
    if (text.empty()) {
        row.setText(localizedMessage(placeholderKey));
        row.setTextColor(placeholderColor());
        return;
    }
    // A masked row shows one asterisk per grapheme, so "é1" gives "**" rather than one per UTF-8
    // byte.
    row.setText(masked ? std::string(ui::Text::graphemeCount(text), '*') : text);
    row.setTextColor(ui::Color::blackColor());
}

void LoginViewController3::secureInputFinish(int) {
    // A recorded value other than 1 or 2, such as 0, only resets the state. An empty optional
    // skips the block below and resets as well.
    if (currentKeypadView && *currentKeypadView != passwordKeypad && *currentKeypadView != phoneKeypad) {
        currentKeypadView = 0;
        isKeypadShowing = false;
        return;
    }
    if (currentKeypadView) {
        const bool password = *currentKeypadView == passwordKeypad;
        auto keypad = password ? pwEditKeypadView : telEditKeypadView;
        // Opened with the finishing keypad's own key, not with the screen's secureKey.
        std::string plain = SignInRules::decrypt(keypad->secureKey(), keypad->cipherString());
        auto& stored = password ? plainPw : plainTel;
        // The earlier plain text is wiped before it is overwritten. The local copy plain is wiped
        // too, once it has been stored and shown.
        if (stored)
            SignInRules::wipe(*stored);
        stored = plain;
        showRow(password ? *pwEditText : *telEditText, plain, password,
                password ? "PLACEHOLDERLOGINPWD" : "PLACEHOLDERTELEPHONE");
        SignInRules::wipe(plain);
        // The keypad is dismissed only after its row shows the result.
        keypad->dismiss(true);
    }
    currentKeypadView = 0;
    isKeypadShowing = false;
}

void LoginViewController3::hideKeyboard() {
    idEditText->resignFirstResponder();
    birthEditText->resignFirstResponder();
}

bool LoginViewController3::textFieldShouldReturn(ui::TextField& field) {
    // Return on the id field opens the password keypad, and Return on the birth date signs in.
    if (&field == idEditText.get())
        openPwVC();
    else if (&field == birthEditText.get())
        onLoginClick();
    return true;
}

bool LoginViewController3::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                         const std::string& replacement) {
    if (&field != birthEditText.get())
        return true;
    return birthDateEditAllowed(field.text(), range, replacement);
}

void LoginViewController3::wipeSecrets() {
    for (auto* secret : {&plainPw, &plainTel})
        if (*secret)
            SignInRules::wipe(**secret);
}

void LoginViewController3::onLoginClick() {
    hideKeyboard();
    const std::string userId = SignInRules::trimmed(idEditText->text());
    const std::string birth = SignInRules::trimmed(birthEditText->text());
    // value_or treats a row never filled and an emptied row the same, as empty.
    if (userId.empty() || plainPw.value_or("").empty() || plainTel.value_or("").empty() || birth.empty()) {
        showWarning("TOASTWARNINGEMPTYLOGININFO");
        return;
    }
    startPasswordSignIn(userId, *plainPw, *plainTel, birth);
    // The opened texts live only until they are handed over.
    wipeSecrets();
    plainPw.reset();
    plainTel.reset();
    // The rows go back to their placeholders, so the next attempt needs both values entered again.
    showRow(*pwEditText, "", true, "PLACEHOLDERLOGINPWD");
    showRow(*telEditText, "", false, "PLACEHOLDERTELEPHONE");
}

void LoginViewController3::viewDidDisappear(bool animated) {
    LoginViewControllerBase::viewDidDisappear(animated);
    for (const auto& keypad : {pwEditKeypadView, telEditKeypadView}) {
        if (!keypad)
            continue;
        keypad->clearDelegateSubviews();
        // If the view disappears while a keypad is up, isKeypadShowing is true and the delegate is
        // kept so secureInputFinish can still arrive. An unset value also keeps it, and the
        // delegate is cleared only when the value is false.
        if (!isKeypadShowing.value_or(true))
            keypad->setDelegate({});
    }
}
