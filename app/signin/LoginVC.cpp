#include "signin/LoginVC.h"

#include "core/AppDelegate.h"
#include "core/LocalizedMessage.h"
#include "core/ScreenFactory.h"
#include "core/_App.h"
#include "core/_Utils.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "frameworks/securekeypad/SecureKeypadField.h"
#include "frameworks/securekeypad/SecureKeypadSettings.h"
#include "platform/uikit/AlertAction.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/Window.h"
#include "ui/popup/LoadingView.h"

namespace {

const ui::Color brandColor = ui::Color::fromRGB255(0, 92, 175);

std::shared_ptr<LoadingView> overlay() {
    auto app = AppDelegate::shared();
    return app ? app->loadingView : nullptr;
}

void stopOverlay() {
    if (auto view = overlay())
        view->refCnt = 0;
    LoadingView::stopLoading();
}

}  // namespace

void registerSignInScreen() {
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

    idField = std::make_shared<ui::TextField>();
    idField->setPlaceholder(localizedMessage("PLACEHOLDERLOGINID"));
    idField->setBorderStyle(ui::TextBorderStyle::roundedRect);
    idField->setFont(ui::Font::named("Helvetica", 16));
    idField->traits().autocapitalizationType = ui::TextAutocapitalizationType::none;
    idField->traits().autocorrectionType = ui::TextAutocorrectionType::no;
    root->addSubview(idField);

    pwField = std::make_shared<SecureKeypadField>();
    const std::string key = SecureKeypadSettings::secureKey();
    pwField->setSecureKey(std::vector<std::uint8_t>(key.begin(), key.end()));
    pwField->setKeypadType(SecureKeypadField::letterKeypad, 0, 1);
    pwField->setHint(localizedMessage("PLACEHOLDERLOGINPWD"), ui::Font::named("Helvetica", 16));
    pwField->setParentViewController(std::static_pointer_cast<ui::ViewController>(shared_from_this()));
    pwField->setDelegate(std::dynamic_pointer_cast<SecureKeypadFieldDelegate>(shared_from_this()));
    root->addSubview(pwField);

    loginButton = std::make_shared<ui::Button>();
    loginButton->setTitle(localizedMessage("TEXTLOGINBUTTONTITLE"), ui::ControlState::normal);
    loginButton->setTitleColor(ui::Color::whiteColor(), ui::ControlState::normal);
    loginButton->setBackgroundColor(brandColor);
    loginButton->layer().cornerRadius = 4;
    loginButton->addTarget(
        weak_from_this(), [this](ui::Control&, const ui::Event*) { onClickLogin(); },
        ui::ControlEvent::touchUpInside);
    root->addSubview(loginButton);

    messageLabel = std::make_shared<ui::Label>();
    messageLabel->setFont(ui::Font::named("Helvetica", 13));
    messageLabel->setTextColor(ui::Color::fromRGB255(200, 40, 40));
    messageLabel->setNumberOfLines(0);
    messageLabel->setTextAlignment(ui::TextAlignment::center);
    root->addSubview(messageLabel);
}

void LoginVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const ui::Rect& b = view()->bounds();
    const double width = std::min(320.0, b.width() - 40);
    const double left = (b.width() - width) / 2;
    const double top = std::max(60.0, b.height() * 0.22);
    idField->setFrame({left, top, width, 44});
    pwField->setFrame({left, top + 56, width, 44});
    loginButton->setFrame({left, top + 120, width, 48});
    messageLabel->setFrame({left, top + 178, width, 60});
}

void LoginVC::showMessage(const std::string& text) {
    messageLabel->setText(text);
}

void LoginVC::onClickLogin() {
    auto app = AppDelegate::shared();
    if (!app || !app->loginManager)
        return;
    idField->resignFirstResponder();
    pwField->resignKeypadFirstResponder();
    std::string id = idField->text();
    if (id.empty() || pwField->inputLength() == 0) {
        showMessage(localizedMessage("TOASTWARNINGEMPTYLOGININFO"));
        return;
    }
    showMessage("");
    cipher_ = pwField->cipherString();
    auto& login = app->loginManager;
    login->setInputUserId(id);
    login->setInputUserPw(cipher_);
    login->setInputAuthType("0");
    login->setScrDelegate(std::dynamic_pointer_cast<LoginScreenDelegate>(shared_from_this()));
    if (app->loadingView)
        app->loadingView->startLoading();
    // A password check asked for by the server is answered by this sign-in.
    app->pwdCheck = 0;
    app->doLogin();
}

bool LoginVC::secureKeypadFieldShouldReturn(SecureKeypadField&) {
    onClickLogin();
    return true;
}

void LoginVC::finish() {
    stopOverlay();
    CommonFunc::saveUserPw(cipher_);
    std::weak_ptr<LoginViewDelegate> delegate = loginDelegate;
    dismiss(true, [delegate] {
        if (auto target = delegate.lock())
            target->onLoginFinished();
    });
}

void LoginVC::onLoginSuccess() {
    finish();
}

void LoginVC::onCheckLoginSuccess() {
    finish();
}

void LoginVC::onLoginPosition(const entity::ModelList<RP_Login_AdditionalPosition_R>& positions) {
    stopOverlay();
    auto sheet = std::make_shared<ui::AlertController>(
        std::nullopt, localizedMessage("TEXTPOSITIONLOGINTITLE"), ui::AlertControllerStyle::actionSheet);
    std::weak_ptr<LoginVC> weak = std::static_pointer_cast<LoginVC>(shared_from_this());
    for (const auto& position : positions) {
        if (!position || !position->userId())
            continue;
        std::string title = position->poz().value_or(*position->userId());
        if (auto dept = position->deptName())
            title = *dept + " " + title;
        std::string userId = *position->userId();
        sheet->addAction(std::make_shared<ui::AlertAction>(title, ui::AlertActionStyle::defaultStyle,
                                                           [weak, userId](ui::AlertAction&) {
                                                               auto self = weak.lock();
                                                               auto app = AppDelegate::shared();
                                                               if (!self || !app || !app->loginManager)
                                                                   return;
                                                               app->loginManager->setSelectedUserId(userId);
                                                               if (app->loadingView)
                                                                   app->loadingView->startLoading();
                                                               CommHandler::positionLogin();
                                                           }));
    }
    sheet->addAction(
        std::make_shared<ui::AlertAction>(localizedMessage("COMMON_CANCEL"), ui::AlertActionStyle::cancel));
    present(sheet, true);
}

void LoginVC::onLoginFailed(const std::optional<std::string>& message, const std::optional<std::string>&) {
    stopOverlay();
    showMessage(message && !message->empty() ? *message
                                             : localizedMessage("ALERT_SERVER_COMMUNICATION_ERROR"));
}

void LoginVC::onLoginFailedFromChangedPwd() {
    stopOverlay();
    showMessage(localizedMessage("ALERT_SERVER_COMMUNICATION_ERROR"));
}

void LoginVC::onLoginFailedWithErrorCode(std::int32_t code) {
    stopOverlay();
    if (code == 999 && _App::shared().isBackground)
        return;
    showMessage(localizedMessage(_Utils::errorKeyOf(code)));
}

void LoginVC::onLoginMaintenanceWithMsg(const std::optional<std::string>& message,
                                        const std::optional<std::string>&) {
    stopOverlay();
    showMessage(message.value_or(""));
}
