/*
 * Builds the older settings screen: a title bar above a scroll view that stacks four rows
 * (version, account, simple-password change and logout) at a fixed row height. The constructor
 * creates the rows and registers three notification observers, which the destructor removes.
 * viewDidLoad links the rows to the screen and adds the tap handlers for the password and logout
 * rows. Every request goes through send with its command key as the request key. Each one starts
 * the loading view, and responseTcpData dispatches on that key and stops the loading view once per
 * answer. Notification toggles queue the state each one asked for, and answers take from the front
 * of that queue.
 */
#include "profile/SetupViewController.h"

#include "core/Answers.h"
#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/ScreenFactory.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/ServerSettingModels.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/LAContext.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "profile/settings/SettingsLogout.h"
#include "signin/lock/FingerPrintViewController.h"
#include "signin/lock/PatternVC.h"
#include "signin/lock/PinViewController.h"
#include "ui/layout/ControlHelper.h"

namespace {

// Each name is observed in the constructor and removed in the destructor, so both places must use
// these same strings.
constexpr const char* togglePinActiveName = "NotiTogglePinActive";
constexpr const char* toggleNotiActiveName = "NotiToggleNotiActive";
constexpr const char* toggleAutoAcceptName = "NotiToggleAutoAccept";

}  // namespace

void SetupViewController::registerFactory() {
    // Each call of the stored lambda builds a new screen.
    ScreenFactory::shared().olderSettings = [] { return std::make_shared<SetupViewController>(); };
}

SetupViewController::VersionLayout::VersionLayout() {
    setTexts("TEXTVERSIONTITLE", "TEXTVERSIONCONTENT");
    infoTextView->setText(AppFunc::appVersion());
}

SetupViewController::AccountLayout::AccountLayout() {
    setTexts("TEXTUSERTITLE", "TEXTUSERCONTENT");
    auto app = AppDelegate::shared();
    // Empty when there is no app delegate, no login manager or no stored user id.
    infoTextView->setText(app && app->loginManager ? app->loginManager->getUserId().value_or("") : "");
}

SetupViewController::PinSetupLayout::PinSetupLayout() {
    setTexts("TEXTEDITSIMPLEPASSWORDTITLE", "TEXTEDITSIMPLEPASSWORDCONTENT");
}

SetupViewController::LogOutLayout::LogOutLayout() {
    setTexts("TEXTAPPLOGOUTTITLE", "TEXTAPPLOGOUTCONTENT");
}

SetupViewController::PasswordSetupLayout::PasswordSetupLayout() {
    setTexts("TEXTSETPASSWORDTITLE", "TEXTSETPASSWORDCONTENT");
}

SetupViewController::NotiSetupLayout::NotiSetupLayout() {
    setTexts("TEXTAPPALARMTITLE", "TEXTAPPALARMCONTENT");
}

void SetupViewController::NotiSetupLayout::onOffAction() {
    // Does nothing if the parent screen has been released or is not a SetupViewController.
    if (auto screen = std::dynamic_pointer_cast<SetupViewController>(parentVC.lock()))
        screen->toggleNotification();
}

SetupViewController::AutoAcceptLayout::AutoAcceptLayout() {
    setTexts("TEXTAUTOACCEPTTITLE", "TEXTAUTOACCEPTCONTENT");
}

void SetupViewController::AutoAcceptLayout::onOffAction() {
    if (auto screen = std::dynamic_pointer_cast<SetupViewController>(parentVC.lock()))
        screen->requestSetChatMode();
}

SetupViewController::SetupViewController() {
    // The bar's entry in screenLayout is SetupTitleBar::height tall. The same height is passed to
    // the scroll view's entry below, so the two entries stay in step.
    auto barParams = screenLayout->addParamsWithHeight(SetupTitleBar::height);
    titleBar = std::make_shared<SetupTitleBar>();
    barParams->baseView = titleBar;

    auto scrollParams = ControlHelper::addParams(*screenLayout, false, false, false, false, matchParentSize,
                                                 matchParentSize, SetupTitleBar::height, 0, 0, 0);
    scrollLayout = std::make_shared<ui::ScrollView>();
    scrollLayout->setShowsVerticalScrollIndicator(false);
    scrollLayout->setShowsHorizontalScrollIndicator(false);
    scrollParams->baseView = scrollLayout;

    versionLayout = std::make_shared<VersionLayout>();
    accountLayout = std::make_shared<AccountLayout>();
    pinSetupLayout = std::make_shared<PinSetupLayout>();
    logoutLayout = std::make_shared<LogOutLayout>();

    screenLayout->addSubview(titleBar);
    screenLayout->addSubview(scrollLayout);
    // The same four rows, in the same order, are listed again in viewDidLoad and
    // viewDidLayoutSubviews. All three lists must be changed together.
    for (const auto& row : std::initializer_list<std::shared_ptr<SetupCellBaseLayout>>{
             versionLayout, accountLayout, pinSetupLayout, logoutLayout})
        scrollLayout->addSubview(row);

    auto& center = ui::NotificationCenter::defaultCenter();
    // The closures capture this without ownership. The removal in the destructor is what keeps a
    // later post from reaching a destroyed screen.
    center.addObserver(this, togglePinActiveName,
                       [this](const ui::Notification& n) { notiTogglePinActive(n); });
    center.addObserver(this, toggleNotiActiveName,
                       [this](const ui::Notification& n) { notiToggleNotiActive(n); });
    center.addObserver(this, toggleAutoAcceptName,
                       [this](const ui::Notification& n) { notiToggleAutoAccept(n); });
}

SetupViewController::~SetupViewController() {
    auto& center = ui::NotificationCenter::defaultCenter();
    center.removeObserver(this, togglePinActiveName);
    center.removeObserver(this, toggleNotiActiveName);
    center.removeObserver(this, toggleAutoAcceptName);
}

std::shared_ptr<SetupViewController> SetupViewController::self() {
    // A static cast, so sharedController must return this same screen. It only can once the screen
    // is owned by a shared pointer.
    return std::static_pointer_cast<SetupViewController>(sharedController());
}

void SetupViewController::viewDidLoad() {
    MenuBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    auto me = self();
    // parentVC is set here and not in the constructor, because no shared pointer to the screen
    // exists while it is being built.
    titleBar->parentVC = me;
    for (const auto& row : std::initializer_list<std::shared_ptr<SetupCellBaseLayout>>{
             versionLayout, accountLayout, pinSetupLayout, logoutLayout})
        row->parentVC = me;
    // The taps hold the screen weakly, so the gestures don't keep it alive, and a tap after
    // release does nothing.
    std::weak_ptr<SetupViewController> weak = me;
    pinSetupLayout->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto screen = weak.lock())
                screen->onPinSetup();
        }));
    logoutLayout->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto screen = weak.lock())
                screen->onLogOut();
        }));
}

void SetupViewController::viewDidLayoutSubviews() {
    MenuBaseViewController::viewDidLayoutSubviews();
    // The rows follow the screen's width (a tablet turned, a window resized).
    const double width = screenLayout->bounds().width();
    int index = 0;
    for (const auto& row : std::initializer_list<std::shared_ptr<SetupCellBaseLayout>>{
             versionLayout, accountLayout, pinSetupLayout, logoutLayout}) {
        // Rows are stacked by their position in the list. For example, the third row, at index 2,
        // gets y = 2 × rowHeight and full width.
        row->setFrame({0, SetupCellBaseLayout::rowHeight * index, width, SetupCellBaseLayout::rowHeight});
        row->setNeedsLayout();
        row->layoutIfNeeded();
        ++index;
    }
    // The height comes from contentHeight and is not worked out from the four rows here.
    scrollLayout->setContentSize({width, contentHeight});
}

void SetupViewController::showLockTypeSheet() {
    auto sheet = std::make_shared<CommonActionSheetViewController>();
    sheet->actionSheetDelegate = std::static_pointer_cast<CommonActionSheetViewControllerDelegate>(self());
    sheet->titleStr = localizedMessage("DIALOGTITLESELECTINSTANCEPASSWORD");
    sheet->addActionButton(nullptr, localizedMessage("DIALOGTEXTPINPASSWORD"), 0);
    sheet->addActionButton(nullptr, localizedMessage("DIALOGTEXTPATTERNPASSWORD"), 1);
    // The biometric option is added only when the device can evaluate that policy. The tags 0, 1
    // and 2 are the numbers openLockRegistration takes for PIN, pattern and fingerprint.
    if (std::make_shared<ui::LAContext>()->canEvaluatePolicy(
            ui::LAPolicy::deviceOwnerAuthenticationWithBiometrics))
        sheet->addActionButton(nullptr, localizedMessage("DIALOGTEXTFINGERPRINTPASSWORD"), 2);
    present(sheet, false);
}

namespace {

// Sets no presentation style. The pattern case sets full screen on its own after this returns.
template <class Screen, class Delegate>
std::shared_ptr<Screen> registrationScreen(const std::shared_ptr<SetupViewController>& owner) {
    auto screen = std::make_shared<Screen>();
    screen->delegate = std::static_pointer_cast<Delegate>(owner);
    screen->isBackButton = true;
    screen->step = 0;
    return screen;
}

}  // namespace

void SetupViewController::openLockRegistration(int lockType) {
    std::shared_ptr<ui::ViewController> screen;
    // Any value other than 0, 1 or 2 is only logged and presents nothing.
    switch (lockType) {
        case 0:
            screen = registrationScreen<PinViewController, PinViewControllerDelegate>(self());
            break;
        case 1:
            screen = registrationScreen<PatternVC, PatternViewControllerDelegate>(self());
            screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
            break;
        case 2:
            screen = registrationScreen<FingerPrintViewController, FingerPrintViewControllerDelegate>(self());
            break;
        default:
            ui::log("default");
            return;
    }
    present(screen, true);
}

void SetupViewController::showPasswordChangedToast() {
    showToast(localizedMessage("TOASTSIMPLEPASSWORDCHANGED"), ui::Color::blackColor().withAlpha(0.8),
              ui::Color::whiteColor(), 2.5f);
}

void SetupViewController::send(std::string_view key, const std::optional<std::string>& body) {
    TcpChannel::current().requestTcp(std::static_pointer_cast<TcpReceiverDelegate>(self()),
                                     CommandTable::code(key), 0, body, std::nullopt,
                                     RequestKey(std::string(key)), false);
}

void SetupViewController::requestSetUserMobileInfo(const std::string& token, std::string_view requestKey) {
    // Each request starts the loading view once, and the matching answer stops it in
    // responseTcpData.
    startLoadingView();
    send(requestKey, SettingsLogout::mobileInfoBody(token));
}

void SetupViewController::toggleNotification() {
    // Active means switching off: the token is sent empty and push is set off. Switching on needs
    // a stored push token. Without one, only a dialog shows and nothing is sent or queued.
    if (AppFunc::isNotiActive()) {
        // Queued before sending, so the answer finds it. The queue is read from the front, so it
        // relies on answers coming back in the order they were sent.
        requestedNotiActive_.push_back(false);
        requestSetUserMobileInfo("", CommandKey::toggleNotiUserMobileInfo);
        requestPushNotiConfig(false);
        return;
    }
    if (auto token = SettingsLogout::storedPushToken()) {
        requestedNotiActive_.push_back(true);
        requestSetUserMobileInfo(*token, CommandKey::toggleNotiUserMobileInfo);
        requestPushNotiConfig(true);
        return;
    }
    showDialog(localizedMessage("ALERT_APNSKEY_ERROR"), nullptr, 0);
}

void SetupViewController::requestPushNotiConfig(bool on) {
    RP_NotifyPushNotiConfig body;
    entity::ModelList<RP_NotifyPushNotiConfigItem> items;
    // One item each for types "1" and "2". For example, on = false gives pushOff 1 on both, and on
    // = true gives 0 on both.
    for (const char* type : {"1", "2"}) {
        auto item = std::make_shared<RP_NotifyPushNotiConfigItem>();
        item->setType(std::string(type));
        item->setPushOff(on ? 0 : 1);
        items.push_back(std::move(item));
    }
    body.setPushNotiConfigs(std::move(items));
    startLoadingView();
    send(CommandKey::notiChattingMessage,
         EntityHandler::forClass<RP_NotifyPushNotiConfig>().convertToJson(body));
}

void SetupViewController::requestSetChatMode() {
    RP_SetChatMode body;
    // The value depends on the stored chat mode at the time of sending. The stored mode changes
    // only when the answer carries one back.
    body.setChatMode(std::string(AppFunc::isChatModeOff() ? "1" : "0"));
    startLoadingView();
    send(CommandKey::setChatMode, EntityHandler::forClass<RP_SetChatMode>().convertToJson(body));
}

void SetupViewController::startLogout() {
    // Clears the device token first when one is stored. Its answer then sends the logout in
    // responseTcpData.
    if (SettingsLogout::storedPushToken())
        requestSetUserMobileInfo("", CommandKey::setUserMobileInfo);
    else
        requestLogout();
}

void SetupViewController::requestLogout() {
    startLoadingView();
    send(CommandKey::logout, std::string());
    std::weak_ptr<SetupViewController> weak = self();
    // Signing out is queued on the main run loop without waiting for the logout answer, and is
    // skipped if the screen is gone.
    ui::RunLoop::main().async([weak] {
        if (auto screen = weak.lock())
            screen->finishLogout();
    });
}

void SetupViewController::finishLogout() {
    SettingsLogout::closeAllAndSuspend();
}

void SetupViewController::responseTcpData(std::int32_t status, std::int32_t,
                                          const std::optional<std::string>& responseCode,
                                          const std::optional<std::string>& data, bool,
                                          const std::optional<std::string>&, const RequestKey& requestKey) {
    const bool ok = answeredOk(status, responseCode);
    // The logout path's token clearing. A failure shows a dialog and no logout request is sent.
    if (isRequestKey(requestKey, CommandKey::setUserMobileInfo)) {
        if (ok)
            requestLogout();
        else
            showDialog(localizedMessage("DIALOGTEXTLOGOUTFAILED"), nullptr, 0);
    } else if (isRequestKey(requestKey, CommandKey::toggleNotiUserMobileInfo)) {
        // The state this request asked for, not a flip of what is stored now: two quick taps
        // must not leave the flag out of step with the server.
        const std::optional<bool> requested =
            requestedNotiActive_.empty() ? std::nullopt : std::optional<bool>(requestedNotiActive_.front());
        // Popped whether the answer succeeded or failed, so the next answer meets its own entry.
        if (!requestedNotiActive_.empty())
            requestedNotiActive_.pop_front();
        // An answer that finds the queue empty changes nothing, even when it succeeded.
        if (ok && requested)
            AppFunc::setNotiActive(*requested);
        else if (!ok)
            showDialog(errorMessageKey(status), nullptr, 0);
    } else if (isRequestKey(requestKey, CommandKey::notiChattingMessage)) {
        if (!ok)
            showDialog(errorMessageKey(status), nullptr, 0);
    } else if (isRequestKey(requestKey, CommandKey::setChatMode)) {
        std::shared_ptr<RP_SetChatMode> answer;
        // Parsed only for a successful answer with non-empty data.
        if (ok && data && !data->empty())
            answer =
                EntityHandler::forClass<RP_SetChatMode>().convert<RP_SetChatMode>(std::string_view(*data));
        // The mode from the server's answer is stored. A successful, non-empty answer that parses
        // without a chat mode stores nothing and shows no dialog.
        if (answer && answer->chatMode())
            CommonFunc::setData(*answer->chatMode(), AppFunc::chatModeKey);
        else if (!ok || !data || data->empty())
            showDialog(errorMessageKey(status), nullptr, 0);
    }
    // Runs for every answer, under any key, stopping the loading view that its request started.
    stopLoadingView();
}
