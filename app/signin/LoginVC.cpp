/*
 * Drives the newer sign-in form. registerSignInScreen puts a factory for it into ScreenFactory,
 * and viewDidLoad builds the views, which viewWillLayoutSubviews then places. login passes the id
 * and the cipher password to the login manager and starts the application delegate's sign-in. The
 * manager's callbacks then either open the position chooser, show an alert, or lead to the
 * lock-type selection, with finishAndReport dismissing the screen at the end. The password is
 * saved and the password sign-in recorded only in the success callbacks.
 */
#include "signin/LoginVC.h"

#include <algorithm>

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "core/ScreenFactory.h"
#include "core/_App.h"
#include "core/_Server.h"
#include "core/_Utils.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "frameworks/securekeypad/SecureKeypadField.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "signin/SelectPositionView.h"
#include "signin/SignInRules.h"
#include "signin/lock/SimpleLogin.h"
#include "ui/popup/LoadingView.h"

namespace {

const ui::Color brandColor = ui::Color::fromRGB255(0, 92, 175);
const ui::Color lineColor = ui::Color::fromRGB255(204, 204, 204);

// Null when there is no app delegate or when the delegate has no login manager.
std::shared_ptr<LoginManager> loginManager() {
    auto app = AppDelegate::shared();
    return app ? app->loginManager : nullptr;
}

void toast(const std::string& text, float seconds) {
    _Utils::shared().showToast(text, SignInRules::toastBackground(), SignInRules::toastText(), seconds);
}

}  // namespace

void registerSignInScreen() {
    // Each call builds a new screen; the screen keeps the delegate only weakly.
    ScreenFactory::shared().signInScreen = [](const std::weak_ptr<LoginViewDelegate>& delegate) {
        auto screen = std::make_shared<LoginVC>();
        screen->loginDelegate = delegate;
        return std::static_pointer_cast<ui::ViewController>(screen);
    };
}

void LoginVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(ui::Color::whiteColor());

    // The white logo stands on a band of the brand's colour above the form.
    header = std::make_shared<ui::View>();
    header->setBackgroundColor(brandColor);
    root->addSubview(header);
    logo = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("login_logo.png"));
    logo->setContentMode(ui::ContentMode::aspectFit);
    header->addSubview(logo);
    frame = std::make_shared<ui::View>();
    root->addSubview(frame);

    id = std::make_shared<ui::TextField>();
    id->setPlaceholder(localizedMessage("PLACEHOLDERLOGINID"));
    id->setFont(ui::Font::systemFont(15));
    id->traits().autocapitalizationType = ui::TextAutocapitalizationType::none;
    id->traits().autocorrectionType = ui::TextAutocorrectionType::no;
    id->traits().returnKeyType = ui::ReturnKeyType::next;
    AppDelegate::beginsSignInWhenTyped(*id);
    frame->addSubview(id);
    pwView = std::make_shared<ui::View>();
    frame->addSubview(pwView);
    // Two divider lines, tagged 100 and 101, which viewWillLayoutSubviews finds by tag and places
    // under the id row and under the password row.
    for (int i = 0; i < 2; ++i) {
        auto line = std::make_shared<ui::View>();
        line->setBackgroundColor(lineColor);
        line->setTag(100 + i);
        frame->addSubview(line);
    }

    loginButton = std::make_shared<ui::Button>();
    loginButton->setTitle(localizedMessage("TEXTLOGINBUTTONTITLE"), ui::ControlState::normal);
    loginButton->setTitleColor(ui::Color::whiteColor(), ui::ControlState::normal);
    loginButton->titleLabel()->setFont(ui::Font::boldSystemFont(16));
    loginButton->setBackgroundColor(brandColor);
    loginButton->layer().cornerRadius = 4;
    loginButton->addTarget(
        weak_from_this(), [this](ui::Control&, const ui::Event*) { login(); },
        ui::ControlEvent::touchUpInside);
    frame->addSubview(loginButton);

    server = std::make_shared<ui::Label>();
    server->setFont(ui::Font::systemFont(13));
    server->setTextColor(ui::Color::fromRGB255(120, 120, 120));
    server->setTextAlignment(ui::TextAlignment::center);
    root->addSubview(server);
    change = std::make_shared<ui::Button>();
    change->setTitle("화면전환", ui::ControlState::normal);
    change->setTitleColor(brandColor, ui::ControlState::normal);
    change->titleLabel()->setFont(ui::Font::systemFont(14));
    change->addTarget(
        weak_from_this(), [this](ui::Control&, const ui::Event*) { onClickChange(); },
        ui::ControlEvent::touchUpInside);
    root->addSubview(change);

    // The label names the server type and falls back to a third text for any other type; the label
    // and the screen switch are shown only in test builds.
    const auto& config = _Server::shared();
    switch (config.type) {
        case ServerType::Develop:
            server->setText("개발");
            break;
        case ServerType::Live:
            server->setText("운영");
            break;
        default:
            server->setText("운영asis");
            break;
    }
    server->setHidden(!config.isTest);
    change->setHidden(!config.isTest);
    // shared_from_this needs the screen to be owned by a shared_ptr, which the factory's
    // make_shared provides.
    id->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this()));
    // pwView has no frame yet, so the keypad field starts from empty bounds;
    // viewWillLayoutSubviews resizes it to pwView.
    setupSecureKeypad();
    root->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        weak_from_this(), [this](ui::GestureRecognizer&) { dismissKeyboard(); }));
}

void LoginVC::setupSecureKeypad() {
    secureKey = SignInRules::secureKey();
    pw = std::make_shared<SecureKeypadField>(pwView->bounds());
    pw->setDelegate(std::dynamic_pointer_cast<SecureKeypadFieldDelegate>(shared_from_this()));
    pw->setParentViewController(std::static_pointer_cast<ui::ViewController>(shared_from_this()));
    pw->setSecureKey(*secureKey);
    AppDelegate::beginsSignInWhenTyped(*pw);
    SecureKeypadOptions options;
    options.showsCursor = true;
    options.showsDeleteAllKey = false;
    options.centersText = false;
    options.transparentInputBox = true;
    options.animatesKeypad = true;
    pw->setOptions(options);
    pw->setHint("비밀번호를 입력해주세요.", ui::Font::systemFont(15));
    pw->setKeypadType(SecureKeypadField::letterKeypad, 20, 0);
    pwView->addSubview(pw);
}

void LoginVC::viewWillLayoutSubviews() {
    BaseVC::viewWillLayoutSubviews();
    const ui::Rect b = view()->bounds();
    const double width = std::min(320.0, b.width() - 40);
    const double bandHeight = std::max(160.0, b.height() * 0.32);
    header->setFrame({0, 0, b.width(), bandHeight});
    logo->setFrame({(b.width() - 200) / 2, (bandHeight - 60) / 2 + 10, 200, 60});
    frame->setFrame({(b.width() - width) / 2, bandHeight + 30, width, 180});
    id->setFrame({0, 0, width, 44});
    frame->viewWithTag(100)->setFrame({0, 44, width, 1});
    pwView->setFrame({0, 56, width, 44});
    frame->viewWithTag(101)->setFrame({0, 100, width, 1});
    loginButton->setFrame({0, 128, width, 48});
    server->setFrame({0, b.height() - 90, b.width(), 20});
    change->setFrame({(b.width() - 120) / 2, b.height() - 66, 120, 36});
    pw->setFrame(pwView->bounds());
    // An open chooser covers the whole view, so it follows the view's size.
    if (auto chooser = positionChooser.lock())
        chooser->setFrame(b);
}

void LoginVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    SignInRules::prefillSavedUserId(*id);
    SignInRules::showPendingError(
        [](const std::string& text) { toast(text, SignInRules::pendingErrorSeconds); });
    auto app = AppDelegate::shared();
    // The flag is cleared at once, so the changed-password alert comes once for each time it is
    // set.
    if (app && app->pwdCheck == 1) {
        // Once the screen is up, so the alert can be presented over it.
        std::weak_ptr<LoginVC> weak = std::static_pointer_cast<LoginVC>(shared_from_this());
        ui::RunLoop::main().async([weak] {
            if (auto self = weak.lock())
                self->onLoginFailedFromChangedPwd();
        });
        app->pwdCheck = 0;
    }
}

void LoginVC::viewDidAppear(bool animated) {
    BaseVC::viewDidAppear(animated);
    // At a desk the keys typed as soon as the screen shows go to the id, as in any sign-in form; a
    // saved id (after a sign-out) stays, the caret after it.
    if (ui::Keyboard::shared().isHardwareKeyboardAttached() && !ui::Responder::currentFirstResponder())
        id->becomeFirstResponder();
}

// endEditing closes the system keyboard, and the secure keypad is closed on its own; pw can be
// null only before setupSecureKeypad runs.
void LoginVC::dismissKeyboard() {
    view()->endEditing(true);
    if (pw)
        pw->resignKeypadFirstResponder();
}

// Closes any open keypad as the id starts editing and always lets the editing start.
bool LoginVC::textFieldShouldBeginEditing(ui::TextField&) {
    dismissKeyboard();
    return true;
}

bool LoginVC::textFieldShouldReturn(ui::TextField& field) {
    if (&field == id.get())
        pw->becomeKeypadFirstResponder();
    return true;
}

void LoginVC::secureKeypadFieldDidBeginEditing(SecureKeypadField&) {
    view()->endEditing(true);
}

// Return on the keypad submits the form whatever field sent it.
bool LoginVC::secureKeypadFieldShouldReturn(SecureKeypadField&) {
    login();
    return true;
}

void LoginVC::secureKeypadFieldTouched(SecureKeypadField&) {
    ui::log("secure keypad field touched");
}

// Returns silently without a login manager or app delegate; an empty trimmed id or an empty
// password only shows a toast.
void LoginVC::login() {
    dismissKeyboard();
    auto manager = loginManager();
    auto app = AppDelegate::shared();
    if (!manager || !app)
        return;
    const std::string userId = SignInRules::trimmed(id->text());
    if (userId.empty() || pw->inputLength() == 0) {
        toast(localizedMessage("TOASTWARNINGEMPTYLOGININFO"), SignInRules::warningSeconds);
        return;
    }
    manager->setScrDelegate(std::dynamic_pointer_cast<LoginScreenDelegate>(shared_from_this()));
    manager->setInputUserId(userId);
    manager->setInputUserPw(pw->cipherString());
    // A password sign-in, whatever a lock sign-in left in the manager.
    manager->setInputAuthType(std::string("0"));
    showLoading();
    app->doLogin();
}

void LoginVC::finishSignIn() {
    // The password is kept only once the server has accepted it.
    if (auto manager = loginManager(); manager && manager->inputUserPw())
        CommonFunc::saveUserPw(*manager->inputUserPw());
    SignInRules::recordPasswordSignIn();
}

// If the lock can't change, the password is kept and the screen dismissed now. Otherwise the
// lock-type selection is presented, and the screen waits for onAuthSuccess to dismiss.
void LoginVC::onLoginSuccess() {
    hideLoading();
    // The lock registered before stays while the store cannot keep a new one.
    if (SimpleLogin::lockCannotChange()) {
        finishSignIn();
        finishAndReport(true);
        return;
    }
    presentLoginSelect();
    finishSignIn();
}

// A sign-in confirmed by the check needs no lock choice: the password is kept and the screen is
// dismissed with animation.
void LoginVC::onCheckLoginSuccess() {
    finishSignIn();
    hideLoading();
    finishAndReport(true);
}

void LoginVC::finishAndReport(bool animated) {
    std::weak_ptr<LoginViewDelegate> delegate = loginDelegate;
    dismiss(animated, [delegate] {
        if (auto target = delegate.lock())
            target->onLoginFinished();
    });
}

// A chooser already open is removed first, so at most one is on the form. The view hierarchy owns
// the new one and this screen holds it weakly, and layout is forced so the positions show at once.
void LoginVC::onLoginPosition(const entity::ModelList<RP_Login_AdditionalPosition_R>& positions) {
    hideLoading();
    dismissKeyboard();
    if (auto earlier = positionChooser.lock())
        earlier->removeFromSuperview();
    auto chooser = SelectPositionView::make();
    chooser->parentVC = std::dynamic_pointer_cast<PositionLoginScreen>(shared_from_this());
    chooser->setFrame(view()->bounds());
    view()->addSubview(chooser);
    chooser->setPositions(positions);
    chooser->setNeedsLayout();
    chooser->layoutIfNeeded();
    positionChooser = chooser;
}

// The chosen post's userId replaces the id for the position sign-in, and the app becomes the
// manager's application delegate before CommHandler::positionLogin.
void LoginVC::loginWithPosition(const RP_Login_AdditionalPosition_R& position) {
    auto manager = loginManager();
    auto app = AppDelegate::shared();
    if (!manager || !app)
        return;
    manager->setScrDelegate(std::dynamic_pointer_cast<LoginScreenDelegate>(shared_from_this()));
    manager->setSelectedUserId(position.userId());
    showLoading();
    manager->setLaDelegate(std::static_pointer_cast<LoginApplicationDelegate>(app));
    CommHandler::positionLogin();
}

void LoginVC::onLoginFailed(const std::optional<std::string>& message, const std::optional<std::string>&) {
    ui::log("onLoginFailed");
    hideLoading();
    _Utils::shared().showAlert(message.value_or(""), nullptr, 0);
}

void LoginVC::onLoginFailedFromChangedPwd() {
    ui::log("onLoginFailedFromChangedPwd");
    hideLoading();
    SignInRules::presentChangedPassword(*this, changedPasswordMessage);
}

// Code 999 while the app is in the background shows nothing; every other code shows the error
// message for that code.
void LoginVC::onLoginFailedWithErrorCode(std::int32_t code) {
    hideLoading();
    if (code == 999 && _App::shared().isBackground)
        return;
    _Utils::shared().showAlert(_Utils::shared().errorMessageKey(code), nullptr, 0);
}

void LoginVC::onLoginMaintenanceWithMsg(const std::optional<std::string>& message,
                                        const std::optional<std::string>& responseCode) {
    hideLoading();
    SignInRules::maintenance(*this, message, responseCode, "LoginViewController ====> 점검 메세지",
                             [](const std::string& text) { _Utils::shared().showAlert(text, nullptr, 0); });
}

void LoginVC::responseTcpData(std::int32_t status, std::int32_t,
                              const std::optional<std::string>& responseCode,
                              const std::optional<std::string>& data, bool, const std::optional<std::string>&,
                              const RequestKey& requestKey) {
    // Only "CheckLogin" answers are judged; any other answer just hides the loading view.
    if (requestKey.asString() != std::optional<std::string>("CheckLogin")) {
        hideLoading();
        return;
    }
    ui::log("rekKey = CheckLogin");
    // Success needs status 0, "svok" and data present, or status 999 in the background; both end
    // quietly, and anything else alerts with the status's error message.
    if ((status == 0 && responseCode == "svok" && data) || (status == 999 && _App::shared().isBackground)) {
        hideLoading();
        return;
    }
    _Utils::shared().showAlert(_Utils::shared().errorMessageKey(status), nullptr, 0);
    hideLoading();
}

void LoginVC::presentLoginSelect() {
    auto select = std::make_shared<LoginSelectVC>();
    select->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    select->delegate = std::dynamic_pointer_cast<LoginSelectDelegate>(shared_from_this());
    present(select, true);
}

void LoginVC::onSelectLoginType(int type) {
    presentSimpleLoginSetup(type);
}

// Nothing is presented when SignInRules gives no setup screen for the type.
void LoginVC::presentSimpleLoginSetup(int type) {
    if (auto screen =
            SignInRules::lockSetupScreen(type, std::static_pointer_cast<LoginVC>(shared_from_this())))
        present(screen, true);
}

void LoginVC::onAuthSuccess() {
    // The lock screen has played its own dismissal: the sign-in goes at once, never shown between
    // it and the main screen.
    finishAndReport(false);
}

// Cancelling a lock setup goes back to the selection, so the screen finishes only once a lock has
// been set up.
void LoginVC::onAuthCancel() {
    presentLoginSelect();
}

// After the unanimated dismissal the server's isNew is cleared before the delegate switches to the
// older screens.
void LoginVC::onClickChange() {
    std::weak_ptr<LoginViewDelegate> delegate = loginDelegate;
    dismiss(false, [delegate] {
        _Server::shared().isNew = false;
        if (auto target = delegate.lock())
            target->onChangeScreenGeneration();
    });
}
