/*
 * Signs in again with the password over a lock screen. viewDidLoad builds the form with the base
 * class's helpers, and viewDidAppear shows any pending error and then reconnects through
 * checkSession. login checks the fields, and startDayLogin hands the trimmed id and the keypad's
 * cipher string to the login manager before CommHandler::dayLogin. The manager answers through the
 * LoginScreenDelegate callbacks at the end of the file. On success completeDayLogin keeps the
 * password, restores the lock's sign-in type and hash, and dismisses the screen before telling the
 * delegate.
 */
#include "signin/DayLoginViewController.h"

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/DataManager.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "frameworks/securekeypad/SecureKeypadField.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Button.h"
#include "signin/SignInRules.h"
#include "ui/layout/InsetTextField.h"

namespace {

// Returns the app delegate only when it also has a login manager, so callers can use loginManager
// without checking it again; otherwise null.
std::shared_ptr<AppDelegate> appDelegate() {
    auto app = AppDelegate::shared();
    return app && app->loginManager ? app : nullptr;
}

}  // namespace

void DayLoginViewController::viewDidLoad() {
    LoginViewControllerBase::viewDidLoad();
    view()->setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    // Must be set before addSecureField below, which takes the key.
    secureKey = SignInRules::secureKey();
    logoImage = addImage("login_logo2.png", 200, 50, 30, 0, true);
    idEditText = addTextField(100, "PLACEHOLDERLOGINID");
    idEditText->traits().autocorrectionType = ui::TextAutocorrectionType::no;
    idEditText->traits().autocapitalizationType = ui::TextAutocapitalizationType::none;
    // With a locked id the field shows it and cannot be edited, so only the password can be typed.
    if (lockedUserId) {
        idEditText->setText(*lockedUserId);
        idEditText->setEnabled(false);
    }
    idImageView = addImage("login_icon_id.png", 16, 16, 109, 42, false);
    pwEditBackView = addWhiteBack(140);
    pwEditText =
        addSecureField(140, "PLACEHOLDERLOGINPWD", SecureKeypadField::letterKeypad, 20, 0, "다음", secureKey);
    pwImageView = addImage("login_icon_pw.png", 16, 16, 149, 42, false);
    loginButton = addLoginButton(180);
    loginButton->addTarget(
        weak_from_this(), [this](ui::Control&, const ui::Event*) { login(); },
        ui::ControlEvent::touchUpInside);
    copyRightTextView = addNotice();
    finishForm({idEditText});
}

void DayLoginViewController::viewDidAppear(bool animated) {
    LoginViewControllerBase::viewDidAppear(animated);
    SignInRules::showPendingError([this](const std::string& text) {
        showToast(text, SignInRules::toastBackground(), SignInRules::toastText(),
                  SignInRules::pendingErrorSeconds);
    });
    checkSession();
}

// Does nothing without an app delegate or while TCP is already connected. Otherwise it registers
// the listeners and delegates and resets the auth type to "0", then runs the re-login check before
// starting TCP if TCP has not started yet.
void DayLoginViewController::checkSession() {
    auto app = appDelegate();
    if (!app || CommHandler::isTcpConnected())
        return;
    app->loginManager->setLaDelegate(std::static_pointer_cast<LoginApplicationDelegate>(app));
    if (app->dataManager)
        app->dataManager->registerTcpListeners();
    app->loginManager->registerCommandCodes();
    app->loginManager->setScrDelegate(std::dynamic_pointer_cast<LoginScreenDelegate>(shared_from_this()));
    app->loginManager->setInputAuthType(std::string("0"));
    // A session whose id the keyring keeps to itself is not checked: the check would go without the
    // id, and its refusal would sign the person out and drop the kept lock.
    if (const auto& session = app->loginManager->lastSessionId(); session && !session->empty())
        CommHandler::checkReLogin();
    if (!CommHandler::isTcpStarted())
        CommHandler::startTcp();
}

void DayLoginViewController::hideKeyboard() {
    idEditText->resignFirstResponder();
    pwEditText->resignKeypadFirstResponder();
}

// When the system keyboard appears, the secure keypad is closed so the two are not open together.
void DayLoginViewController::keyboardShown(const ui::Notification&) {
    pwEditText->resignKeypadFirstResponder();
}

bool DayLoginViewController::textFieldShouldReturn(ui::TextField& field) {
    if (&field == idEditText.get())
        pwEditText->becomeKeypadFirstResponder();
    return true;
}

bool DayLoginViewController::secureKeypadFieldShouldReturn(SecureKeypadField& field) {
    if (&field == pwEditText.get())
        login();
    return true;
}

// Whichever secure field starts editing, the id keyboard is closed; a different secure field also
// closes this form's keypad.
void DayLoginViewController::secureKeypadFieldWillBeginEditing(SecureKeypadField& field) {
    idEditText->resignFirstResponder();
    if (&field != pwEditText.get())
        pwEditText->resignKeypadFirstResponder();
}

void DayLoginViewController::login() {
    hideKeyboard();
    // The id is trimmed, so an id of only spaces counts as empty; the password is judged only by
    // its input length.
    if (SignInRules::trimmed(idEditText->text()).empty() || pwEditText->inputLength() == 0) {
        showWarning("TOASTWARNINGEMPTYDAYLOGININFO");
        return;
    }
    startDayLogin();
}

// The login manager gets the trimmed id, the cipher string and auth type "0" before dayLogin is
// sent; the loading view started here is stopped by each of the result callbacks.
void DayLoginViewController::startDayLogin() {
    ui::log("innerLogin()");
    auto app = appDelegate();
    if (!app)
        return;
    // The typed password is always checked by the server, also over a live connection.
    if (app->dataManager)
        app->dataManager->registerTcpListeners();
    app->loginManager->registerCommandCodes();
    app->loginManager->setScrDelegate(std::dynamic_pointer_cast<LoginScreenDelegate>(shared_from_this()));
    app->loginManager->setInputUserId(SignInRules::trimmed(idEditText->text()));
    app->loginManager->setInputUserPw(pwEditText->cipherString());
    app->loginManager->setInputAuthType(std::string("0"));
    startLoadingView();
    CommHandler::dayLogin();
    if (!CommHandler::isTcpStarted())
        CommHandler::startTcp();
}

// Runs only on success. The cipher string is set again and saved, the password sign-in is
// recorded, and then the lock's auth type and hash replace the password type in the manager.
void DayLoginViewController::completeDayLogin() {
    ui::log("");
    stopLoadingView();
    auto app = appDelegate();
    if (!app)
        return;
    auto& manager = app->loginManager;
    manager->setInputUserPw(pwEditText->cipherString());
    if (manager->inputUserPw())
        CommonFunc::saveUserPw(*manager->inputUserPw());
    SignInRules::recordPasswordSignIn();
    const std::string type = AppFunc::lastPinType();
    // When the lock's secret can't be read, auth type "0" from startDayLogin stays. A last lock
    // type "0" becomes auth type "1" with the SHA-256 of the PIN, "1" becomes "2" with that of the
    // pattern, and "2" becomes "3" with an empty hash; any other type leaves the manager as it is.
    if (!AppFunc::lockSecretReadable()) {
        ui::log("the lock's secret cannot be read: the session signs in again with the password");
    } else if (type == "0") {
        manager->setInputAuthType(std::string("1"));
        manager->setInputAuthHash(CommonFunc::sha256(CommonFunc::getPin().value_or("")));
    } else if (type == "1") {
        manager->setInputAuthType(std::string("2"));
        manager->setInputAuthHash(CommonFunc::sha256(CommonFunc::getPattern().value_or("")));
    } else if (type == "2") {
        manager->setInputAuthType(std::string("3"));
        manager->setInputAuthHash(std::string());
    } else {
        ui::log("default");
    }
    // The dismissal runs later on the main run loop and holds the screen only weakly, so a screen
    // already released does nothing. The delegate is copied out first so it can be told after the
    // dismissal.
    std::weak_ptr<DayLoginViewController> weak =
        std::static_pointer_cast<DayLoginViewController>(shared_from_this());
    ui::RunLoop::main().async([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        std::weak_ptr<DayLoginVCDelegate> delegate = self->__delegate;
        self->dismiss(false, [delegate] {
            if (auto target = delegate.lock())
                target->onDayLoginSuccess();
        });
    });
}

void DayLoginViewController::onLoginSuccess() {
    completeDayLogin();
}

void DayLoginViewController::onLoginFailed(const std::optional<std::string>& message,
                                           const std::optional<std::string>& responseCode) {
    stopLoadingView();
    // Only "sve1" counts toward the limit, and nothing resets the count. With maxFailCount 5,
    // answers one to four show the dialog; the fifth makes curFailCount 5, dismisses animated and
    // reports cancel with no dialog.
    if (responseCode == "sve1") {
        if (++curFailCount >= maxFailCount) {
            std::weak_ptr<DayLoginViewController> weak =
                std::static_pointer_cast<DayLoginViewController>(shared_from_this());
            ui::RunLoop::main().async([weak] {
                auto self = weak.lock();
                if (!self)
                    return;
                std::weak_ptr<DayLoginVCDelegate> delegate = self->__delegate;
                self->dismiss(true, [delegate] {
                    if (auto target = delegate.lock())
                        target->onDayLoginCancel();
                });
            });
            return;
        }
    }
    showDialog(message.value_or(""), nullptr, 0);
}

// An error code only stops the loading view; no message is shown.
void DayLoginViewController::onLoginFailedWithErrorCode(std::int32_t) {
    stopLoadingView();
}

void DayLoginViewController::onLoginMaintenanceWithMsg(const std::optional<std::string>& message,
                                                       const std::optional<std::string>& responseCode) {
    stopLoadingView();
    // "sve0" is handed to the maintenance presentation; any other code shows the message as a
    // plain dialog.
    if (responseCode == "sve0") {
        ui::log("DayLoginViewcontroller ====> 점검 메세지");
        SignInRules::presentMaintenance(*this, message);
        return;
    }
    showDialog(message.value_or(""), nullptr, 0);
}
