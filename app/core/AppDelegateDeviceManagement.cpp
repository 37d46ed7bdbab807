// The device-management gate (the agent client's start, its answers and the office session) and
// the URL hand-offs with the agent and the office application.

#include <array>
#include <cstring>

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "core/StartViewController.h"
#include "core/_Server.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "frameworks/quenbylib/Util.h"
#include "frameworks/securekeypad/SecureCipher.h"
#include "frameworks/securekeypad/SecureKeypadSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/OpeningAlert.h"
#include "platform/uikit/AlertAction.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Window.h"
#include "ui/base/BaseVC.h"
#include "ui/popup/CommonDialog.h"

namespace {

// Starts the device-management client with data kept in the keychain and acts on its start code:
// an alert asking for the agent sign-in, an agent install, or an agent check against the
// configured server. The client's answers come back through onDeviceManagementSuccess and
// onDeviceManagementFailure, and a passed agent check opens the office session and sets
// zeveruComplete. URLs opened into the application reach openURL. On a later main run-loop turn,
// dispatchOpenedURL sends host "response" to handleAgentAnswer and anything else, only from the
// configured sender, to handleTrelmoHandOff. openTrelmoApp goes the other way, sending the saved
// id and password cipher text to the office application.
constexpr const char* sharedDataItem = "KC_ZEVERU_SHARED_DATA";
// Deployment settings of Info.strings.
constexpr const char* serverAddressSetting = "DeviceManagementServer";
constexpr const char* defaultServerAddress = "https://mdm.kavro.kr";
constexpr const char* officeSenderSetting = "OfficeAppSourceApplication";
constexpr const char* sourceApplicationOption = "UIApplicationOpenURLOptionsSourceApplicationKey";

// Falls back to the built-in default when the bundle has no setting or an empty one.
std::string serverAddress() {
    auto value = ui::Bundle::main().infoValue(serverAddressSetting);
    return value && !value->empty() ? *value : defaultServerAddress;
}

// The keypad's local decryption of a cipher text with the deployment's secure key.
std::optional<std::string> decryptWithSecureKey(const std::string& cipher) {
    const std::string key = SecureKeypadSettings::secureKey();
    // The buffer is 256 bytes and its size is passed to decrypt. A negative length is taken as
    // failure and gives nullopt.
    std::array<char, 256> out{};
    int length = SecureCipher::decrypt(reinterpret_cast<const std::uint8_t*>(key.data()), key.size(), cipher,
                                       out.data(), out.size());
    if (length < 0)
        return std::nullopt;
    std::string plain(out.data(), static_cast<std::size_t>(length));
    // The buffer is zeroed once the plain text is copied out, so the stack array no longer holds
    // it when the function returns.
    std::memset(out.data(), 0, out.size());
    return plain;
}

// The URL without its query, for the log.
std::string withoutQuery(const ui::URLComponents& components) {
    ui::URLComponents copy = components;
    copy.percentEncodedQuery.reset();
    return copy.string();
}

}  // namespace

// Called from showFirstScreen, and from applicationDidBecomeActive until zeveruComplete is set.
// Each call takes the shared client again, makes this delegate its delegate and starts it with the
// keychain item. Only three start codes lead anywhere; any other is logged and left.
void AppDelegate::startDeviceManagement() {
    newzeveru = DeviceManagementClient::shared();
    newzeveru->setDelegate(std::static_pointer_cast<DeviceManagementClientDelegate>(shared_from_this()));
    newzeveru->setServerAddress(serverAddress());
    const int code = newzeveru->start(Util::loadKeyChainData(sharedDataItem));
    ui::log("device management start code " + std::to_string(code));
    switch (code) {
        case DeviceManagementClient::startAgentSignIn: {
            // Without a root controller there is nowhere to show the sign-in alert, so that start
            // code is then dropped.
            if (!rootVC)
                break;
            auto alert = std::make_shared<ui::AlertController>(std::nullopt, "MDM 로그인필요 ",
                                                               ui::AlertControllerStyle::alert);
            // The button's handler holds the client weakly, so the alert does not keep it alive;
            // if the client is gone by the tap, nothing happens.
            std::weak_ptr<DeviceManagementClient> client = newzeveru;
            alert->addAction(std::make_shared<ui::AlertAction>("확인", ui::AlertActionStyle::defaultStyle,
                                                               [client](ui::AlertAction&) {
                                                                   if (auto c = client.lock())
                                                                       c->loginAgent();
                                                               }));
            rootVC->present(alert, true);
            break;
        }
        case DeviceManagementClient::startInstallAgent:
            newzeveru->installAgent();
            break;
        // A ready client checks its agent, and the answer returns through
        // onDeviceManagementSuccess with job deviceManagementCheckAgent.
        case DeviceManagementClient::startReady:
            newzeveru->checkAgent(serverAddress());
            break;
        default:
            break;
    }
}

// Only the agent check's answer is acted on: its sign-in code asks for the agent login, and 0
// opens the office session. Setting zeveruComplete makes applicationDidBecomeActive reopen the
// office session later instead of starting the client again. Other jobs and codes are only logged.
void AppDelegate::onDeviceManagementSuccess(int job, const ui::Dictionary& result) {
    auto found = result.find("resultCode");
    // A missing resultCode, or one that is not a 32-bit integer, reads as -1.
    const int code = found != result.end() ? found->second.asInt32().value_or(-1) : -1;
    ui::log("device management job " + std::to_string(job) + " result " + std::to_string(code));
    if (job == deviceManagementCheckAgent) {
        if (code == DeviceManagementClient::startAgentSignIn) {
            if (newzeveru)
                newzeveru->loginAgent();
        } else if (code == 0) {
            ui::log("device management agent check passed");
            if (newzeveru)
                newzeveru->officeLogin();
            zeveruComplete = true;
        }
    }
}

// Every failure ends in one dialog with an OK button, whatever its job. Only the message depends
// on the job, and unlisted jobs get the generic one. The final argument, 3, differs from the 2
// passed by openTrelmoApp's dialog.
void AppDelegate::onDeviceManagementFailure(int job, const ui::Dictionary& result) {
    auto found = result.find("resultCode");
    const int code = found != result.end() ? found->second.asInt32().value_or(-1) : -1;
    ui::log("didFinishResponseErrorCode " + std::to_string(code));
    std::string message;
    switch (job) {
        case deviceManagementOfficeLogout:
            message = "MDM 로그아웃 오류";
            break;
        case deviceManagementOfficeLogin:
            message = "MDM 로그인 오류";
            break;
        case deviceManagementCheckAgent:
            message = "MDM Check Agent 오류";
            break;
        default:
            message = "MDM Error";
            break;
    }
    CommonDialog::showDialog(nullptr, std::static_pointer_cast<CommonDialogDelegate>(shared_from_this()),
                             std::nullopt, message, localizedMessage("COMMON_OK"), std::nullopt, 3);
}

void AppDelegate::openDeviceManagementServer() {
    // Where no browser opens it, the person is told, as for every other link.
    ui::openTappedLink(serverAddress(), nullptr);
}

// The sending application comes from the options when present. Without it the source is nullopt,
// which dispatchOpenedURL rejects for any host but the agent's.
bool AppDelegate::openURL(ui::Application&, const std::string& url, const ui::Dictionary& options) {
    std::optional<std::string> source;
    if (auto found = options.find(sourceApplicationOption); found != options.end())
        source = found->second.asString();
    return handleOpenURL(url, source);
}

// Always returns true, even for text that does not parse as URL components. The real handling runs
// on a later main run-loop turn, so dispatchOpenedURL's own result is dropped, and the weak
// pointer lets a delegate that is gone by then skip the work.
bool AppDelegate::handleOpenURL(const std::string& url, const std::optional<std::string>& sourceApplication) {
    auto components = ui::URLComponents::fromString(url);
    if (!components)
        return true;
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    ui::RunLoop::main().async([weak, parts = *components, sourceApplication] {
        if (auto self = weak.lock())
            self->dispatchOpenedURL(parts, sourceApplication);
    });
    return true;
}

bool AppDelegate::dispatchOpenedURL(const ui::URLComponents& components,
                                    const std::optional<std::string>& sourceApplication) {
    // Answers from the agent are taken from any sender; only the hand-off is checked.
    if (components.host() == "response")
        return handleAgentAnswer(components);
    // The hand-off carries credentials and can sign the user out: only the office application may
    // send it.
    auto expected = ui::Bundle::main().infoValue(officeSenderSetting);
    // With no setting, or an empty one, every hand-off is refused.
    if (!expected || expected->empty() || sourceApplication != *expected) {
        ui::log("opened by an unexpected application; ignored: " + withoutQuery(components));
        return false;
    }
    return handleTrelmoHandOff(components);
}

// Splits on commas and keeps each piece of the form key$value, cutting the value at any later '$'.
// For example, "deviceId$A1$,os$17" gives deviceId → A1 and os → 17. Pieces without '$' are
// skipped, a repeated key keeps its last value, and an empty text gives an empty map.
std::map<std::string, std::string> AppDelegate::parseAgentResult(const std::string& result) {
    std::map<std::string, std::string> pairs;
    std::size_t start = 0;
    while (true) {
        std::size_t end = result.find(',', start);
        std::string piece = result.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (auto dollar = piece.find('$'); dollar != std::string::npos) {
            std::string value = piece.substr(dollar + 1);
            value = value.substr(0, value.find('$'));
            pairs[piece.substr(0, dollar)] = value;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return pairs;
}

bool AppDelegate::handleAgentAnswer(const ui::URLComponents& components) {
    ui::log("opendByZEveru");
    // A later duplicate of command or result replaces an earlier one, and both must be present or
    // the answer is ignored.
    auto items = components.queryItems();
    if (!items || items->empty())
        return false;
    std::optional<std::string> command, result;
    for (const auto& item : *items) {
        if (item.name == "command")
            command = item.value;
        else if (item.name == "result")
            result = item.value;
    }
    if (!command || !result)
        return false;
    // A result of "no" sends the person to the device-management server page on the next run-loop
    // turn and reports the URL as not handled.
    if (*result == "no") {
        std::weak_ptr<AppDelegate> weak = weak_from_this();
        ui::RunLoop::main().async([weak] {
            if (auto self = weak.lock())
                self->openDeviceManagementServer();
        });
        return false;
    }
    auto pairs = parseAgentResult(*result);
    auto deviceId = pairs.find("deviceId");
    if (deviceId == pairs.end())
        return false;
    // Only the deviceId pair is kept, stored under mdmDeviceIdKey; any other pairs are dropped.
    CommonFunc::setData(deviceId->second, AppFunc::mdmDeviceIdKey);
    return true;
}

// Checks an office hand-off against the saved credentials. A different or missing saved id signs
// the person out and counts as handled. With the same id, both cipher texts are decrypted and
// their plain texts compared. Any decryption failure or mismatch returns false and changes
// nothing.
bool AppDelegate::handleTrelmoHandOff(const ui::URLComponents& components) {
    ui::log("opendByTrelmo");
    auto items = components.queryItems();
    if (!items || items->empty())
        return false;
    // The query items come decoded: that undoes the cipher's percent-encoding.
    std::optional<std::string> empId, encPw;
    for (const auto& item : *items) {
        if (item.name == "empId")
            empId = item.value;
        else if (item.name == "encPw")
            encPw = item.value;
    }
    if (!empId || !encPw)
        return false;
    auto savedId = CommonFunc::getSavedUserId();
    if (!savedId || *savedId != *empId) {
        onLogout();
        return true;
    }
    auto handed = decryptWithSecureKey(*encPw);
    auto savedCipher = CommonFunc::getSavedUserPw();
    auto saved = savedCipher ? decryptWithSecureKey(*savedCipher) : std::nullopt;
    if (!handed || !saved || *handed != *saved)
        return false;
    // On a match while the lock screen is up, the window's root controller, if it is a BaseVC, is
    // asked on the next run-loop turn to sign in again with the saved secret. Otherwise a match
    // only returns true.
    if (rootVC && isLockScreenShown()) {
        std::weak_ptr<AppDelegate> weak = weak_from_this();
        ui::RunLoop::main().async([weak] {
            auto self = weak.lock();
            if (!self || !self->window)
                return;
            if (auto lock = std::dynamic_pointer_cast<BaseVC>(self->window->rootViewController()))
                lock->reLoginWithSavedSecret();
        });
    }
    return true;
}

void AppDelegate::openTrelmoApp() {
    // Missing saved values are sent as empty strings. Encoding with the unreserved set keeps
    // characters such as '+', '/' or '=' of the cipher text from being read as query syntax.
    auto id = CommonFunc::getSavedUserId().value_or("");
    auto cipher = CommonFunc::getSavedUserPw().value_or("");
    const std::string text = "trelmo://?empId=" + ui::percentEncode(id, ui::URLCharacters::Unreserved) +
                             "&encPw=" + ui::percentEncode(cipher, ui::URLCharacters::Unreserved);
    ui::log("openTrelmoApp");
    // Text that does not form a URL ends the attempt without a dialog.
    if (!ui::URL::fromString(text))
        return;
    auto application = ui::Application::shared();
    // One dialog serves both failures: a scheme that cannot be opened at all, and an opening the
    // system reports as failed. It holds the delegate weakly and shows nothing once the delegate
    // is gone.
    auto cannotOpen = [weak = weak_from_this()] {
        if (auto self = weak.lock())
            CommonDialog::showDialog(nullptr, std::static_pointer_cast<CommonDialogDelegate>(self),
                                     std::nullopt, localizedMessage("ALERT_CANNOT_OPEN_TRELMO"),
                                     localizedMessage("COMMON_OK"), std::nullopt, 2);
    };
    if (!application->canOpenURL(text)) {
        cannotOpen();
        return;
    }
    // The desktop answers only when it tries: no application for the scheme fails the opening.
    application->openURL(text, {}, [cannotOpen](bool opened) {
        if (!opened)
            cannotOpen();
    });
}
