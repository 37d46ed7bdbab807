/*
 * Holds the form building and sign-in flow shared by the older-generation password screens.
 * Subclasses lay out their rows with the add helpers, then call finishForm. Their sign-in handlers
 * gather the input and call startPasswordSignIn, which fills the shared LoginManager, shows the
 * loader and starts the login on AppDelegate. The manager answers through the on-login callbacks:
 * success leads to the lock-type sheet and lock setup, a user with several positions gets the
 * position chooser, and failures stop the loader and show a message. Secure keypad focus shrinks
 * the screen layout and scrolls the field into view.
 */
#include "signin/LoginViewControllerBase.h"

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "frameworks/securekeypad/SecureKeypadField.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "platform/uikit/Window.h"
#include "signin/SelectPositionView.h"
#include "signin/SignInRules.h"
#include "signin/lock/SimpleLogin.h"
#include "ui/layout/ControlHelper.h"
#include "ui/layout/InsetTextField.h"
#include "ui/layout/LayoutParams.h"

namespace {

constexpr double fillWidth = -1;

}  // namespace

std::shared_ptr<InsetTextField> LoginViewControllerBase::addTextField(double top,
                                                                      const std::string& placeholderKey) {
    auto field = ControlHelper::createTextField(
        *baseLayout, false, true, false, false, false, ui::Color::blackColor(), ui::Color::whiteColor(),
        fillWidth, fieldHeight, top, 30, 30, 0, 14, localizedMessage(placeholderKey));
    // The 40 points of padding leave room for the 16-point icon that subclasses place at left 42,
    // inside the field's 30-point margin.
    field->leftPadding = 40;
    field->traits().returnKeyType = ui::ReturnKeyType::next;
    // dynamic_pointer_cast yields null, so the field has no delegate, when the screen does not
    // implement TextFieldDelegate.
    field->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this()));
    AppDelegate::beginsSignInWhenTyped(*field);
    baseLayout->addSubview(field);
    return field;
}

std::shared_ptr<ui::ImageView> LoginViewControllerBase::addImage(const std::string& name, double width,
                                                                 double height, double top, double left,
                                                                 bool centred) {
    auto image = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage(name));
    ControlHelper::addParams(*baseLayout, false, centred, false, false, width, height, top, left, 0, 0)
        ->baseView = image;
    baseLayout->addSubview(image);
    return image;
}

std::shared_ptr<ui::View> LoginViewControllerBase::addWhiteBack(double top) {
    auto back = std::make_shared<ui::View>();
    back->setBackgroundColor(ui::Color::whiteColor());
    // Same box as a text field at this top. A secure field inset to left 60 sits on it, with room
    // for the icon at its left.
    ControlHelper::addParams(*baseLayout, false, true, false, false, fillWidth, fieldHeight, top, 30, 30, 0)
        ->baseView = back;
    baseLayout->addSubview(back);
    return back;
}

std::shared_ptr<ui::Button> LoginViewControllerBase::addLoginButton(double top) {
    auto stretch = [](const std::string& name) {
        return CommonFunc::createResizableNinePatchImage(AppFunc::loadBundleImage(name), 7, 7, 7, 7, true);
    };
    auto button = ControlHelper::createButton(
        *baseLayout, false, true, false, false, true, ui::Color::whiteColor(), std::nullopt, nullptr, nullptr,
        stretch("login_button_nor.png"), stretch("login_button_sel.png"), fillWidth, fieldHeight, top, 30, 30,
        0, 14, localizedMessage("TEXTLOGINBUTTONTITLE"));
    button->layer().cornerRadius = 0;
    baseLayout->addSubview(button);
    return button;
}

std::shared_ptr<ui::Label> LoginViewControllerBase::addNotice() {
    auto label =
        ControlHelper::createLabel(*baseLayout, false, false, true, false, false, ui::Color::whiteColor(),
                                   std::nullopt, fillWidth, 30, 0, 0, 0, 10, 12);
    label->setTextAlignment(ui::TextAlignment::center);
    label->setText(noticeText);
    baseLayout->addSubview(label);
    return label;
}

std::shared_ptr<SecureKeypadField> LoginViewControllerBase::addSecureField(
    double top, const std::string& hintKey, int keypadType, int maxLength, int minLength,
    const std::string& completionLabel, const std::vector<std::uint8_t>& key) {
    auto field = std::make_shared<SecureKeypadField>();
    field->setDelegate(std::dynamic_pointer_cast<SecureKeypadFieldDelegate>(shared_from_this()));
    field->setParentViewController(std::static_pointer_cast<ui::ViewController>(shared_from_this()));
    field->setSecureKey(key);
    AppDelegate::beginsSignInWhenTyped(*field);
    SecureKeypadOptions options;
    options.showsCursor = true;
    // Inline fields get no delete-all key and a transparent input box, so the white back beneath
    // shows through.
    options.showsDeleteAllKey = false;
    options.centersText = false;
    options.transparentInputBox = true;
    options.animatesKeypad = true;
    options.completionKeyLabel = completionLabel;
    field->setOptions(options);
    field->setHint(localizedMessage(hintKey), ui::Font::named("Helvetica", 14));
    field->setKeypadType(keypadType, maxLength, minLength);
    // Left margin 60, against 30 for the white back, so the field starts to the right of the icon
    // at 42.
    ControlHelper::addParams(*baseLayout, false, true, false, false, fillWidth, fieldHeight, top, 60, 30, 0)
        ->baseView = field;
    baseLayout->addSubview(field);
    return field;
}

void LoginViewControllerBase::finishForm(const std::vector<std::shared_ptr<ui::View>>& keepKeyboard) {
    auto tap = std::make_shared<ui::TapGestureRecognizer>(weak_from_this(),
                                                          [this](ui::GestureRecognizer&) { hideKeyboard(); });
    tap->setDelegate(asGestureDelegate());
    view()->addGestureRecognizer(tap);
    for (const auto& v : keepKeyboard)
        addExceptHideKeyboard(v);
    scrollHeight = screenLayout->frame().height();
}

void LoginViewControllerBase::showWarning(const std::string& key) {
    showToast(localizedMessage(key), SignInRules::toastBackground(), SignInRules::toastText(),
              SignInRules::warningSeconds);
}

void LoginViewControllerBase::startPasswordSignIn(const std::string& userId, const std::string& password,
                                                  const std::optional<std::string>& phone,
                                                  const std::optional<std::string>& birth, bool checkLogin) {
    auto app = AppDelegate::shared();
    // Without an app or a login manager nothing happens: no loader and no message.
    if (!app || !app->loginManager)
        return;
    auto& manager = app->loginManager;
    manager->setScrDelegate(std::dynamic_pointer_cast<LoginScreenDelegate>(shared_from_this()));
    manager->setInputUserId(userId);
    manager->setInputUserPw(password);
    // Phone and birth date are set only when given, so screens that pass none leave those manager
    // inputs as they were.
    if (phone)
        manager->setInputMobilePhone(phone);
    if (birth)
        manager->setInputBirthDate(birth);
    // A password sign-in, whatever a lock sign-in left in the manager.
    manager->setInputAuthType(std::string("0"));
    // Loader first, then the request. Each login callback in this file stops the loader.
    startLoadingView();
    if (checkLogin)
        app->doCheckLogin();
    else
        app->doLogin();
}

void LoginViewControllerBase::loginWithPosition(const RP_Login_AdditionalPosition_R& position) {
    auto app = AppDelegate::shared();
    if (!app || !app->loginManager)
        return;
    app->loginManager->setScrDelegate(std::dynamic_pointer_cast<LoginScreenDelegate>(shared_from_this()));
    app->loginManager->setSelectedUserId(position.userId());
    startLoadingView();
    // The app is made the manager's application delegate before the position login is sent.
    app->loginManager->setLaDelegate(std::static_pointer_cast<LoginApplicationDelegate>(app));
    CommHandler::positionLogin();
}

void LoginViewControllerBase::viewWillAppear(bool animated) {
    ScrollBaseViewController::viewWillAppear(animated);
    // Fills the id field from the saved id. LoginViewController replaces this prefill afterwards
    // during a password check.
    if (idEditText)
        SignInRules::prefillSavedUserId(*idEditText);
}

void LoginViewControllerBase::showLockTypeSheet() {
    stopLoadingView();
    // The lock registered before stays while the store cannot keep a new one.
    if (SimpleLogin::lockCannotChange()) {
        finishAndReport();
        return;
    }
    auto sheet = std::make_shared<CommonActionSheetViewController>();
    sheet->actionSheetDelegate =
        std::dynamic_pointer_cast<CommonActionSheetViewControllerDelegate>(shared_from_this());
    sheet->titleStr = localizedMessage("DIALOGTITLESELECTINSTANCEPASSWORD");
    // Codes 0, 1 and 2 return through onSelectAction and go on to lockSetupScreen as the lock
    // type.
    sheet->addActionButton(nullptr, localizedMessage("DIALOGTEXTPINPASSWORD"), 0);
    sheet->addActionButton(nullptr, localizedMessage("DIALOGTEXTPATTERNPASSWORD"), 1);
    // The biometric choice is offered only when canUseBiometrics allows it.
    if (SignInRules::canUseBiometrics())
        sheet->addActionButton(nullptr, localizedMessage("DIALOGTEXTFINGERPRINTPASSWORD"), 2);
    CommonActionSheetViewController::show(std::static_pointer_cast<ui::ViewController>(shared_from_this()),
                                          sheet);
}

void LoginViewControllerBase::onSelectAction(int code) {
    // Cancelling the sheet logs out rather than ending the screen signed in.
    if (code == CommonActionSheetViewController::cancelCode) {
        if (auto app = AppDelegate::shared())
            app->onLogout();
        return;
    }
    presentSimpleLoginSetup(code);
}

void LoginViewControllerBase::presentSimpleLoginSetup(int type) {
    auto self = std::static_pointer_cast<LoginViewControllerBase>(shared_from_this());
    if (auto screen = SignInRules::lockSetupScreen(type, self, SignInRules::Generation::older))
        present(screen, true);
}

void LoginViewControllerBase::finishAndReport(bool animated) {
    std::weak_ptr<LoginViewDelegate> delegate = loginDelegate;
    // The delegate is held weakly, so the closure neither extends its life nor calls it once it is
    // gone. onLoginFinished comes after the dismissal completes.
    dismiss(animated, [delegate] {
        if (auto target = delegate.lock())
            target->onLoginFinished();
    });
}

void LoginViewControllerBase::onAuthSuccess() {
    finishAndReport(false);
}

// Leaving lock setup logs out. LoginViewController overrides this to offer the sheet again.
void LoginViewControllerBase::onAuthCancel() {
    if (auto app = AppDelegate::shared())
        app->onLogout();
}

void LoginViewControllerBase::showPositionChooser(
    const entity::ModelList<RP_Login_AdditionalPosition_R>& positions) {
    stopLoadingView();
    auto chooser = SelectPositionView::make();
    // The chooser fills the whole screen layout and is brought to the front over the form. Layout
    // is forced at once, so the chooser is sized before it shows.
    screenLayout->addMatchParentParams()->baseView = chooser;
    // Set through a dynamic cast, so parentVC is null when this screen is not a
    // PositionLoginScreen.
    chooser->parentVC = std::dynamic_pointer_cast<PositionLoginScreen>(shared_from_this());
    screenLayout->addSubview(chooser);
    screenLayout->bringSubviewToFront(chooser);
    chooser->setPositions(positions);
    positionChooser = chooser;
    screenLayout->setNeedsLayout();
    screenLayout->layoutIfNeeded();
}

void LoginViewControllerBase::onLoginSuccess() {
    stopLoadingView();
    showLockTypeSheet();
}

void LoginViewControllerBase::onLoginPosition(
    const entity::ModelList<RP_Login_AdditionalPosition_R>& positions) {
    showPositionChooser(positions);
}

void LoginViewControllerBase::onLoginFailed(const std::optional<std::string>& message,
                                            const std::optional<std::string>&) {
    stopLoadingView();
    showDialog(message.value_or(""), nullptr, 0);
}

void LoginViewControllerBase::onLoginFailedFromChangedPwd() {
    ui::log("onLoginFailedFromChangedPwd");
    stopLoadingView();
    SignInRules::presentChangedPassword(*this, changedPasswordMessage);
}

void LoginViewControllerBase::onLoginFailedWithErrorCode(std::int32_t code) {
    stopLoadingView();
    showToast(errorMessageKey(code), SignInRules::toastBackground(), SignInRules::toastText(),
              SignInRules::warningSeconds);
}

void LoginViewControllerBase::onLoginMaintenanceWithMsg(const std::optional<std::string>& message,
                                                        const std::optional<std::string>& responseCode) {
    stopLoadingView();
    auto self = std::static_pointer_cast<BaseViewController>(shared_from_this());
    // The captured shared pointer keeps this screen alive for as long as the callback is held.
    SignInRules::maintenance(*this, message, responseCode, "LoginViewController ====> 점검 메세지",
                             [self](const std::string& text) { self->showDialog(text, nullptr, 0); });
}

void LoginViewControllerBase::scrollToField(const ui::View& field, double keypadHeight) {
    ui::Rect frame = contentFrame();
    // The frame shrinks by the keypad's height, so the visible area ends where the keypad begins.
    frame.size.height -= keypadHeight;
    screenLayout->setFrame(frame);
    auto params = findLayoutParams(baseLayout.get(), &field);
    if (!params)
        return;
    // target is the offset that puts the field's bottom at the frame's bottom. For example, with
    // topMargin plus fieldHeight at 540 and a frame 400 high, target is 140. It scrolls only when
    // the offset is below target, so a field already in view is not moved back.
    const double target = params->topMargin + fieldHeight - frame.height();
    if (scrollLayout->contentOffset().y < target) {
        std::weak_ptr<ui::ScrollView> scroll = scrollLayout;
        // Scrolled on a later run-loop turn, after the frame change above, through a weak pointer
        // in case the view goes first.
        ui::RunLoop::main().async([scroll, target] {
            if (auto view = scroll.lock())
                view->setContentOffset({0, target}, true);
        });
    }
}

void LoginViewControllerBase::restoreScreenLayout(bool relayout) {
    screenLayout->setFrame(contentFrame());
    // Relayout is optional. LoginViewController4 returns false from relayoutAfterKeypad and only
    // resets the frame.
    if (relayout) {
        screenLayout->setNeedsLayout();
        screenLayout->layoutIfNeeded();
    }
}

bool LoginViewControllerBase::birthDateEditAllowed(const std::string& text, ui::TextRange range,
                                                   const std::string& replacement) {
    const std::size_t length = ui::Text::utf16Length(text);
    // A range past the end of the text is refused. This also keeps the unsigned subtraction below
    // from going under zero.
    if (range.end() > length)
        return false;
    // At most 8 UTF-16 units may remain after the edit. With 7 present, inserting 1 gives 8 and is
    // allowed, while a second gives 9 and is refused. Replacing 2 of 8 units with 2 stays at 8.
    return length + ui::Text::utf16Length(replacement) - range.length < 9;
}

void LoginViewControllerBase::secureKeypadFieldDidBeginEditing(SecureKeypadField& field) {
    scrollToField(field, SecureKeypadView::heightFor(field.keypadType()));
}

void LoginViewControllerBase::secureKeypadFieldWillEndEditing(SecureKeypadField&) {
    restoreScreenLayout(relayoutAfterKeypad());
}

double LoginViewControllerBase::referenceHeight() {
    auto app = AppDelegate::shared();
    const double height = app && app->window ? app->window->bounds().height() : 480;
    // Half the window height less 40: a window 800 high gives 360, and with no window 480 is used,
    // giving 200. Subclasses place the logo 140 above this value and the rows from it downward.
    return height / 2 - 40;
}

ui::Color LoginViewControllerBase::patternBackground() {
    return ui::Color::pattern(AppFunc::loadBundleImage("login_bg.png"));
}
