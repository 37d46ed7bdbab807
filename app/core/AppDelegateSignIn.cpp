// The application delegate around the sign-in: starting it, what follows success, the sign-out, the
// upgrade demand, the answers to its own requests, the lock screens' reports and its dialogs.

#include "core/APNSData.h"
#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/CheckIdleUIApplication.h"
#include "core/CommandTable.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/StartViewController.h"
#include "core/TcpChannel.h"
#include "core/_Server.h"
#include "entity/EntityHandler.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/InvitationModels.h"
#include "entity/models/SessionModels.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Window.h"
#include "ui/popup/CommonDialog.h"
#include "ui/popup/LoadingView.h"

namespace {

// Dialog tags of the delegate.
constexpr int upgradeTag = 0;
constexpr int invitationTag = AppDelegate::invitationDialogTag;
constexpr int officeAppTag = 2;
constexpr int deviceManagementTag = 3;

}  // namespace

void AppDelegate::sendRequest(std::string_view key, const std::optional<std::string>& body) {
    TcpChannel::current().requestTcp(std::static_pointer_cast<TcpReceiverDelegate>(shared_from_this()),
                                     CommandTable::code(key), 0, body, std::nullopt,
                                     RequestKey(std::string(key)), false);
}

void AppDelegate::prepareSignIn() {
    if (loginManager) {
        loginManager->setLaDelegate(std::static_pointer_cast<LoginApplicationDelegate>(shared_from_this()));
        registerDataListeners();
        loginManager->registerCommandCodes();
    }
}

void AppDelegate::doLogin() {
    // The sign-in keeps the id and the session among the secrets: the keyring may ask to be unlocked.
    CommonFunc::askForSecrets();
    prepareSignIn();
    CommHandler::login();
    if (!CommHandler::isTcpStarted())
        CommHandler::startTcp();
}

void AppDelegate::doCheckLogin() {
    CommonFunc::askForSecrets();
    prepareSignIn();
    CommHandler::checkLogin();
    if (!CommHandler::isTcpStarted())
        CommHandler::startTcp();
}

void AppDelegate::onLogined() {
    CommHandler::startCheckConnection();
    if (!loginManager)
        return;
    // The sign-in screens offer it next time; the password re-check, the password change and the
    // office application's hand-off read it.
    if (const auto& loginId = loginManager->lastUserId(); loginId && !loginId->empty())
        if (!CommonFunc::saveUserId(*loginId))
            secretNotKept();
    if (auto mode = loginManager->getChatMode())
        CommonFunc::setData(*mode, AppFunc::chatModeKey);
    if (auto aes = loginManager->getAesPw1()) {
        const bool kept = CommonFunc::saveAesPw1(*aes);
        CommonFunc::setData(kept ? "N" : "Y", AppFunc::keptSessionStaleKey);
        if (!kept)
            secretNotKept();
    }
    if (AppFunc::isNotiActive()) {
        auto token = CommonFunc::getData(AppFunc::apnsPushKey);
        // Without a token there is nothing to register, but the presence still goes out.
        if (token && !token->empty())
            setUserMobileInfo(*token);
    } else {
        setUserMobileInfo("");
    }
    sendMyStatus(1);
    // A resumed session (a lost connection's, or one behind the lock) missed what arrived while it
    // was away.
    if (dataManager)
        dataManager->refreshAfterResume();
}

void AppDelegate::setUserMobileInfo(const std::string& deviceToken) {
    RP_SetUserMobileInfo_S body;
    body.setDeviceType("2");
    body.setDeviceToken(deviceToken);
    sendRequest(CommandKey::setUserMobileInfo,
                EntityHandler::forClass<RP_SetUserMobileInfo_S>().convertToJson(body));
}

void AppDelegate::sendMyStatus(std::int32_t status) {
    RP_MyStatus_S body;
    body.setUID(loginManager ? loginManager->getUserId() : std::nullopt);
    body.setSta(status);
    sendRequest(CommandKey::setMyStatus, EntityHandler::forClass<RP_MyStatus_S>().convertToJson(body));
}

void AppDelegate::endSignedInSession() {
    if (loginManager)
        loginManager->logout();
    CommHandler::disconnectTcp();
    if (loginManager)
        loginManager->unregisterCommandCodes();
    dropDataListeners();
}

void AppDelegate::showFreshStart() {
    rootVC = makeStartViewController();
    if (window)
        window->setRootViewController(rootVC);
}

void AppDelegate::onLogout() {
    ui::log("onLogout()");
    // The presence goes out while the session is still up; the disconnect then flushes it.
    if (CommHandler::isTcpConnected())
        sendMyStatus(13);
    endSignedInSession();
    // The person's files, settings and chat cache stay for their next sign-in; the next person's
    // rooms come from the server. What memory holds of this session goes with it: its rooms, and
    // the cached members, which carry the person's own aliases.
    if (dataManager) {
        if (dataManager->chatRoomList)
            dataManager->chatRoomList->clear();
        dataManager->clearUserData();
    }
    __apns.reset();
    currentRoomId.reset();
    notiRoomId.reset();
    notiInviteChatterId.reset();
    pwdCheck = 0;
    showFreshStart();
}

void AppDelegate::signOutAfterEndedSession() {
    if (loginManager)
        loginManager->setLastErrorMessage(localizedMessage("ALERT_SESSION_ENDED"));
    onLogout();
}

void AppDelegate::setCheckLogin() {
    ui::log("setCheckLogin()");
    endSignedInSession();
    // The cached members belonged to the session that ended.
    if (dataManager)
        dataManager->clearUserData();
    showFreshStart();
    pwdCheck = 1;
}

void AppDelegate::onShouldUpgrade(const std::optional<std::string>&,
                                  const std::optional<std::string>& appVersion) {
    if (loginManager) {
        loginManager->setLastUserId(std::nullopt);
        loginManager->setLastSessionId(std::nullopt);
    }
    CommHandler::disconnectTcp();
    if (loginManager)
        loginManager->unregisterCommandCodes();
    dropDataListeners();
    if (upgradeDialog)
        return;
    upgradeDialog = CommonDialog::makeDialog(
        nullptr, std::static_pointer_cast<CommonDialogDelegate>(shared_from_this()), std::nullopt,
        appVersion.value_or("") + localizedMessage("ALERT_SHOULD_UPGRADE"), localizedMessage("COMMON_OK"),
        std::nullopt, upgradeTag);
}

void AppDelegate::responseTcpData(std::int32_t status, std::int32_t,
                                  const std::optional<std::string>& responseCode,
                                  const std::optional<std::string>& data, bool,
                                  const std::optional<std::string>&, const RequestKey& requestKey) {
    ui::log("appdelegate 응답!");
    const std::string key = requestKey.asString().value_or("");
    if (key == CommandKey::roomInfo) {
        if (status == 0 && responseCode == "svok" && data) {
            if (auto room = EntityHandler::forClass<RP_CreateChatRoom_R>().convert<RP_CreateChatRoom_R>(data))
                presentChatRoom(*room);
        }
    } else if (key == CommandKey::setMyStatus) {
        ui::log("setMyStatus");
    } else if (key == CommandKey::checkReLogin) {
        ui::log("response ---> checkReLogin");
        ui::log("responseCode ---> " + responseCode.value_or(""));
        // Only a refused check ends the session: the framework hands it over with a non-zero status
        // and the server's code. A transport failure comes without a code and keeps the person in.
        if (status != 0 && responseCode == "sve2") {
            ui::log("checkReLogin");
            signOutAfterEndedSession();
        }
    }
    LoadingView::stopLoading();
}

void AppDelegate::onAuthSuccess() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    ui::RunLoop::main().async([weak] {
        if (auto self = weak.lock())
            self->finishUnlock();
    });
}

void AppDelegate::onAuthCancel() {
    onLogout();
}

void AppDelegate::finishUnlock() {
    if (auto idle = CheckIdleUIApplication::shared())
        idle->resetIdleTimer(false);
    if (window && rootVC)
        window->setRootViewController(rootVC);
    if (__apns) {
        auto apns = __apns;
        __apns.reset();
        launchScreenByAPNS(apns);
    } else if (rootVC) {
        rootVC->openTopMenu();
    }
}

void AppDelegate::onDialogResult(int buttonIndex, int tag) {
    ui::log("alertView");
    switch (tag) {
        case upgradeTag:
            upgradeDialog.reset();
            if (loadingView)
                loadingView->refCnt = 0;
            LoadingView::stopLoading();
            if (!_Server::shared().isTest)
                (newzeveru ? newzeveru : DeviceManagementClient::shared())->loginAgent();
            break;
        case invitationTag: {
            if (!loginManager)
                break;
            if (buttonIndex == 1) {
                RP_NotiAcceptedInvitation_S body;
                body.setRoomId(notiRoomId);
                body.setChatterId(loginManager->getUserId());
                body.setInviteChatterId(notiInviteChatterId);
                sendRequest(CommandKey::acceptInvitation,
                            EntityHandler::forClass<RP_NotiAcceptedInvitation_S>().convertToJson(body));
            } else {
                RP_NotiRejectedInvitation_S body;
                body.setRoomId(notiRoomId);
                body.setChatterId(loginManager->getUserId());
                body.setChatterInfo(loginManager->getUserName());
                body.setInviteChatterId(notiInviteChatterId);
                sendRequest(CommandKey::rejectInvitation,
                            EntityHandler::forClass<RP_NotiRejectedInvitation_S>().convertToJson(body));
            }
            break;
        }
        case officeAppTag:
            if (!_Server::shared().isTest)
                (newzeveru ? newzeveru : DeviceManagementClient::shared())->loginAgent();
            break;
        case deviceManagementTag:
            openDeviceManagementServer();
            break;
        default:
            break;
    }
}
