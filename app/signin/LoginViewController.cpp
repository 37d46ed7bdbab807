/*
 * Drives the older generation's password sign-in screen, with the id in a text field and the
 * password on an inline secure keypad. The base class builds each row. This screen wires the login
 * button, the Return keys and keypad focus so that the id keyboard and the keypad close each
 * other, then hands the id and the keypad's cipher text to startPasswordSignIn. A nonzero
 * AppDelegate pwdCheck turns the sign-in into a check. On success the accepted password is kept,
 * and the screen either shows the lock-type sheet or, for a check, resets pwdCheck and ends.
 */
#include "signin/LoginViewController.h"

#include "core/AppDelegate.h"
#include "core/_Server.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "frameworks/securekeypad/SecureKeypadField.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Button.h"
#include "signin/SignInRules.h"
#include "ui/layout/ControlHelper.h"
#include "ui/layout/InsetTextField.h"

void LoginViewController::viewDidLoad() {
    LoginViewControllerBase::viewDidLoad();
    view()->setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    // Must be read before addSecureField below, which passes this key to the password field.
    secureKey = SignInRules::secureKey();
    logoImage = addImage("login_logo2.png", 200, 50, 30, 0, true);
    idEditText = addTextField(100, "PLACEHOLDERLOGINID");
    idEditText->traits().autocorrectionType = ui::TextAutocorrectionType::no;
    idEditText->traits().autocapitalizationType = ui::TextAutocapitalizationType::none;
    idImageView = addImage("login_icon_id.png", 16, 16, 109, 42, false);
    pwEditBackView = addWhiteBack(140);
    pwEditText =
        addSecureField(140, "PLACEHOLDERLOGINPWD", SecureKeypadField::letterKeypad, 20, 0, "다음", secureKey);
    pwImageView = addImage("login_icon_pw.png", 16, 16, 149, 42, false);
    loginButton = addLoginButton(220);
    loginButton->addTarget(
        weak_from_this(), [this](ui::Control&, const ui::Event*) { onLoginClick(); },
        ui::ControlEvent::touchUpInside);
    if (_Server::shared().isTest) {
        newButton = addLoginButton(600);
        newButton->setTitle("화면전환", ui::ControlState::normal);
        // Narrows the test button from the 30-point side margins that addLoginButton sets to 100
        // on each side; nothing changes when no params are found for it.
        if (auto params = findLayoutParams(baseLayout.get(), newButton.get())) {
            params->leftMargin = 100;
            params->rightMargin = 100;
        }
        newButton->addTarget(
            weak_from_this(), [this](ui::Control&, const ui::Event*) { onNewClick(); },
            ui::ControlEvent::touchUpInside);
    }
    copyRightTextView = addNotice();
    finishForm({idEditText});
}

void LoginViewController::viewWillAppear(bool animated) {
    LoginViewControllerBase::viewWillAppear(animated);
    SignInRules::showPendingError([this](const std::string& text) {
        showToast(text, SignInRules::toastBackground(), SignInRules::toastText(),
                  SignInRules::pendingErrorSeconds);
    });
    auto app = AppDelegate::shared();
    // With pwdCheck at 1 the id is forced to the saved one, overriding the base prefill, and
    // greyed and disabled so only the password can be entered. When no id is saved the field is
    // left empty.
    if (app && app->pwdCheck == 1) {
        idEditText->setText(CommonFunc::getSavedUserId().value_or(""));
        idEditText->setEnabled(false);
        idEditText->setTextColor(ui::Color::lightGrayColor());
        // Once the screen is up, so the alert can be presented over it.
        std::weak_ptr<LoginViewController> weak =
            std::static_pointer_cast<LoginViewController>(shared_from_this());
        ui::RunLoop::main().async([weak] {
            if (auto self = weak.lock())
                SignInRules::presentChangedPassword(*self, changedPasswordMessage);
        });
    }
}

void LoginViewController::hideKeyboard() {
    idEditText->resignFirstResponder();
    pwEditText->resignKeypadFirstResponder();
}

// Closes the password keypad whenever the system keyboard comes up, so the two do not overlap.
void LoginViewController::keyboardShown(const ui::Notification&) {
    pwEditText->resignKeypadFirstResponder();
}

bool LoginViewController::textFieldShouldReturn(ui::TextField& field) {
    if (&field == idEditText.get())
        pwEditText->becomeKeypadFirstResponder();
    return true;
}

std::vector<ui::KeyCommand> LoginViewController::keyCommands() {
    auto commands = LoginViewControllerBase::keyCommands();
    // Added only while the password field has focus. The lambda casts the responder back to this
    // class, so it relies on the command running with this screen.
    if (pwEditText && pwEditText->isFirstResponder())
        commands.push_back({ui::keyInputReturn, ui::keyModifierNone, [](ui::Responder& screen) {
                                static_cast<LoginViewController&>(screen).onLoginClick();
                            }});
    return commands;
}

void LoginViewController::secureKeypadFieldWillBeginEditing(SecureKeypadField&) {
    idEditText->resignFirstResponder();
}

void LoginViewController::onLoginClick() {
    hideKeyboard();
    const std::string userId = SignInRules::trimmed(idEditText->text());
    // inputLength counts keypad input without opening it, so an empty password is caught before
    // any cipher text is sent. A blank or all-space id is caught by the trim.
    if (userId.empty() || pwEditText->inputLength() == 0) {
        showWarning("TOASTWARNINGEMPTYLOGININFO");
        return;
    }
    auto app = AppDelegate::shared();
    // The password goes on as the keypad's cipher string and is not opened on the device. Any
    // nonzero pwdCheck passes checkLogin, so the base calls doCheckLogin instead of doLogin.
    startPasswordSignIn(userId, pwEditText->cipherString(), std::nullopt, std::nullopt,
                        app && app->pwdCheck != 0);
}

void LoginViewController::keepPassword() {
    // The password is kept only once the server has accepted it.
    auto app = AppDelegate::shared();
    if (app && app->loginManager && app->loginManager->inputUserPw())
        CommonFunc::saveUserPw(*app->loginManager->inputUserPw());
    SignInRules::recordPasswordSignIn();
}

// Same as the base plus keepPassword, which runs after the sheet is requested. The password is
// therefore kept even when showLockTypeSheet ends the screen at once.
void LoginViewController::onLoginSuccess() {
    stopLoadingView();
    showLockTypeSheet();
    keepPassword();
}

void LoginViewController::onCheckLoginSuccess() {
    keepPassword();
    // The re-check asked for is done; later sign-ins are ordinary ones again.
    if (auto app = AppDelegate::shared())
        app->pwdCheck = 0;
    stopLoadingView();
    finishAndReport();
}

void LoginViewController::onLoginFailed(const std::optional<std::string>& message,
                                        const std::optional<std::string>& responseCode) {
    ui::log("onLoginFailed");
    LoginViewControllerBase::onLoginFailed(message, responseCode);
}

void LoginViewController::onAuthCancel() {
    showLockTypeSheet();
}

void LoginViewController::onNewClick() {
    // The delegate is held weakly, so the dismissal closure neither keeps it alive nor calls it
    // once it is gone. isNew is set before the delegate is told to change generation.
    std::weak_ptr<LoginViewDelegate> delegate = loginDelegate;
    dismiss(false, [delegate] {
        _Server::shared().isNew = true;
        if (auto target = delegate.lock())
            target->onChangeScreenGeneration();
    });
}
