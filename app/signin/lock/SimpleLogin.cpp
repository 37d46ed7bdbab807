/*
 * Implements the shared simple-login rules. A table indexed by the lock kind gives the auth type,
 * the stored last-PIN type, the failure limit and the mismatch toast key. A registration is built
 * from the login manager's user id and that table, then sent over TCP under a fixed request key.
 * Once it is accepted, `storeAccepted` stores the type and the switch, resets the failure count
 * and loads the login manager's inputs. A re-sign-in needs `prepareReLogin` before `startReLogin`.
 * The failure count lives in `CommonFunc` storage as decimal text.
 */
#include "signin/lock/SimpleLogin.h"

#include <array>
#include <cstdio>

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "entity/EntityHandler.h"
#include "entity/models/SessionModels.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"
#include "signin/DayLoginViewController.h"
#include "ui/popup/CommonDialog.h"

namespace SimpleLogin {

const KindRow& row(LockKind kind) {
    static const std::array<KindRow, 3> rows{{
        {"1", "0", 5, "TOASTWARNINGPINNUMBERNOTMATCHED"},
        {"2", "1", 5, "TOASTWARNINGPATTERNNOTMATCHED"},
        {"3", "2", 3, "TOASTWARNINGFINGERPRINTNOTMATCHED"},
    }};
    // The kind's numeric value indexes the table, so it must be 0, 1 or 2, matching the row order.
    return rows[static_cast<std::size_t>(kind)];
}

ui::Color toastBackground() {
    return ui::Color(0, 0, 0, 0.8);
}
ui::Color toastText() {
    return ui::Color::whiteColor();
}

std::shared_ptr<AppDelegate> appDelegate() {
    const auto& application = ui::Application::shared();
    // Null when there is no application or its delegate is not an `AppDelegate`.
    return application ? std::dynamic_pointer_cast<AppDelegate>(application->delegate()) : nullptr;
}

void sendRegistration(const std::shared_ptr<TcpReceiverDelegate>& receiver, LockKind kind,
                      const std::string& hash) {
    RP_SetMobileSimpleLogin_S request;
    auto manager = AppDelegate::sharedLoginManager();
    request.setLoginId(manager ? manager->inputUserId() : std::nullopt);
    request.setMobileAuthType(std::string(row(kind).authType));
    request.setMobileAuthHash(hash);
    auto body = EntityHandler::forClass<RP_SetMobileSimpleLogin_S>().convertToJson(request);
    CommHandler::requestTcp(receiver, commandCode, 0, body, std::nullopt, RequestKey(std::string(requestKey)),
                            false);
}

bool isAccepted(std::int32_t status, const std::optional<std::string>& responseCode) {
    // Needs both a transport success and the response code "svok"; a successful transport carrying
    // any other code counts as a refusal.
    return status == CommHandler::statusSuccess && responseCode == "svok";
}

void setSignInInputs(LockKind kind, const std::string& hash) {
    if (auto manager = AppDelegate::sharedLoginManager()) {
        manager->setInputAuthType(std::string(row(kind).authType));
        manager->setInputAuthHash(hash);
    }
}

void storeAccepted(LockKind kind, const std::string& hash, bool switchFirst) {
    // `switchFirst` only moves the switch before or after storing the last-PIN type; both paths
    // end with a zero count and primed inputs.
    if (switchFirst)
        AppFunc::setPinActive(true);
    CommonFunc::setData(row(kind).lastPinType, AppFunc::lastPinTypeKey);
    if (!switchFirst)
        AppFunc::setPinActive(true);
    storeFailCount(0);
    setSignInInputs(kind, hash);
}

void prepareReLogin(const std::shared_ptr<LoginScreenDelegate>& screen, LockKind kind,
                    const std::string& hash) {
    auto app = appDelegate();
    auto manager = app ? app->loginManager : nullptr;
    // With no application delegate or login manager, nothing is prepared and a later
    // `startReLogin` runs without these inputs.
    if (!manager)
        return;
    manager->setLaDelegate(std::static_pointer_cast<LoginApplicationDelegate>(app));
    if (app->dataManager)
        app->dataManager->registerTcpListeners();
    manager->registerCommandCodes();
    manager->setScrDelegate(screen);
    setSignInInputs(kind, hash);
}

void startReLogin() {
    CommHandler::reLogin();
    // The re-sign-in is requested first; TCP is started only when it has not been started yet.
    if (!CommHandler::isTcpStarted())
        CommHandler::startTcp();
}

bool sessionStands() {
    auto manager = AppDelegate::sharedLoginManager();
    return CommHandler::isTcpConnected() && manager && manager->isLogined();
}

bool takePasswordCheck() {
    auto app = appDelegate();
    // Only the value 1 counts as a request; resetting it to 0 makes a second call return false.
    if (!app || app->pwdCheck != 1)
        return false;
    app->pwdCheck = 0;
    return true;
}

bool lockCannotChange() {
    // Blocks a change only when a lock type was stored earlier; with nothing stored, a first lock
    // is allowed.
    return !CommonFunc::secretsReady() && !AppFunc::lastPinType().empty();
}

bool refuseLockChange(const std::shared_ptr<ui::ViewController>& presenter) {
    if (!lockCannotChange())
        return false;
    CommonFunc::askForSecrets();
    CommonDialog::showDialog(presenter, nullptr, std::nullopt, localizedMessage("ALERT_LOCK_NOT_KEPT"),
                             localizedMessage("COMMON_OK"), std::nullopt, 0);
    return true;
}

int storedFailCount() {
    auto text = CommonFunc::getData(failCountKey);
    if (!text)
        return 0;
    auto value = ui::Text::parseInteger(*text);
    // Text that does not parse, or a value outside 1 to 999, reads as 0: "7" gives 7, "-3" and
    // "1500" give 0.
    return value && *value > 0 && *value < 1000 ? static_cast<int>(*value) : 0;
}

void storeFailCount(int count) {
    CommonFunc::setData(std::to_string(count), failCountKey);
}

std::string mismatchText(LockKind kind, int count) {
    // The texts carry two "%d": the count and the limit.
    const std::string format = localizedMessage(row(kind).mismatchKey);
    std::string out;
    const int values[2] = {count, row(kind).failureLimit};
    int used = 0;
    // Replaces only the first two "%d", the count and then the limit; any later "%d" is copied as
    // it stands. For example, "%d/%d" for a kind whose limit is 5 and a count of 2 gives "2/5".
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd' && used < 2) {
            out += std::to_string(values[used++]);
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

void setMaxCountError() {
    if (auto manager = AppDelegate::sharedLoginManager())
        manager->setLastErrorMessage(localizedMessage("ALERT_SIMPLEAUTHENTICATION_MAXCOUNT_ERROR"));
}

void forgetUnlock() {
    CommonFunc::removeLockSecrets();
}

std::shared_ptr<ui::ViewController> topPresentedController() {
    const auto& application = ui::Application::shared();
    auto window = application ? application->keyWindow() : nullptr;
    auto top = window ? window->rootViewController() : nullptr;
    // Follows the presented chain to its end so the alert appears above every modal screen.
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

namespace {

void signOutAlert(const std::string& message) {
    auto top = topPresentedController();
    // Without a key window and root controller the alert is dropped, and no sign-out happens.
    if (!top)
        return;
    auto alert =
        std::make_shared<ui::AlertController>(std::string("안내"), message, ui::AlertControllerStyle::alert);
    alert->addAction(
        std::make_shared<ui::AlertAction>("확인", ui::AlertActionStyle::defaultStyle, [](ui::AlertAction&) {
            // Only the confirm button signs out, through the application delegate's `onLogout`.
            if (auto app = appDelegate())
                app->onLogout();
        }));
    top->present(alert, false);
}

}  // namespace

void alertRegisteredElsewhere() {
    signOutAlert("다른기기에 등록된 아이디 입니다. 초기 인증으로 돌아갑니다.");
}

void presentPasswordCheck(ui::ViewController& lock, const std::shared_ptr<DayLoginVCDelegate>& delegate) {
    auto check = std::make_shared<DayLoginViewController>();
    // The check reports its outcome to `delegate`, normally the lock screen that presents it.
    check->__delegate = delegate;
    // The lock opens for the person behind it only.
    if (auto manager = AppDelegate::sharedLoginManager())
        check->lockedUserId = manager->lastUserId();
    check->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    lock.present(check, false);
}

void checkStoredPinLength() {
    const auto pin = CommonFunc::getPin();
    const std::size_t length = pin ? pin->size() : 0;
    // Six digits or more returns quietly; a shorter or missing PIN (length 0) raises the sign-out
    // alert and logs the length.
    if (length >= static_cast<std::size_t>(pinLength))
        return;
    signOutAlert("핀번호가 6자리로 바뀌었습니다. 초기인증으로 돌아갑니다.");
    ui::log("CommonFunc.getPin().length() : " + std::to_string(length));
}

}  // namespace SimpleLogin
