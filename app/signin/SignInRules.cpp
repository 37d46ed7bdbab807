/*
 * Gathers, as static helpers, the sign-in rules the sign-in screens share: the alerts for a
 * changed password, maintenance and wrong credentials and the choice between them, the pending
 * login-manager error shown once, the keypad keys, decrypting and wiping secrets, the saved user
 * id, the date of the last password sign-in, and the lock set-up screen for a lock type and screen
 * generation. Beyond the replaceable exit function the helpers hold nothing themselves; they read
 * the app delegate, the bundle and CommonFunc.
 */
#include "signin/SignInRules.h"

#include <openssl/crypto.h>

#include <array>
#include <cstdlib>

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "frameworks/securekeypad/SecureCipher.h"
#include "frameworks/securekeypad/SecureKeypadSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/services/LAContext.h"
#include "platform/uikit/AlertAction.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewController.h"
#include "signin/lock/BioVC.h"
#include "signin/lock/FingerPrintViewController.h"
#include "signin/lock/PatternVC.h"
#include "signin/lock/PatternViewController.h"
#include "signin/lock/PinVC.h"
#include "signin/lock/PinViewController.h"

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Every alert has one "확인" button; the handler, if any, runs when it is pressed.
std::shared_ptr<ui::AlertController> alert(std::optional<std::string> title,
                                           std::optional<std::string> message,
                                           ui::AlertAction::Handler handler = {}) {
    auto controller = std::make_shared<ui::AlertController>(std::move(title), std::move(message),
                                                            ui::AlertControllerStyle::alert);
    controller->addAction(
        std::make_shared<ui::AlertAction>("확인", ui::AlertActionStyle::defaultStyle, std::move(handler)));
    return controller;
}

// Each lock screen opens full screen with a back button at step 0, reporting to the given
// delegate.
template <class Screen, class Delegate>
std::shared_ptr<ui::ViewController> setupScreen(const std::shared_ptr<Delegate>& delegate) {
    auto screen = std::make_shared<Screen>();
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    screen->delegate = delegate;
    screen->isBackButton = true;
    screen->step = 0;
    return screen;
}

}  // namespace

std::function<void(int)>& SignInRules::exitProcess() {
    // Returned by reference, so a caller can replace the exit that the maintenance alert triggers.
    static std::function<void(int)> exitNow = [](int status) { std::exit(status); };
    return exitNow;
}

ui::Color SignInRules::toastBackground() {
    return ui::Color::fromRGBA(0, 0, 0, 0.8);
}

ui::Color SignInRules::toastText() {
    return ui::Color::whiteColor();
}

std::string SignInRules::pendingErrorText(const std::string& message) {
    const auto at = message.find("another connection logged in");
    // Only a phrase found after the first character is swapped for the localized duplicate-login
    // toast; any other message is shown as it is.
    if (at != std::string::npos && at > 0)
        return localizedMessage("TOASTDUPLICATEDLOGIN");
    return message;
}

void SignInRules::showPendingError(const std::function<void(const std::string&)>& show) {
    auto app = AppDelegate::shared();
    if (!app || !app->loginManager || !app->loginManager->lastErrorMessage())
        return;
    show(pendingErrorText(*app->loginManager->lastErrorMessage()));
    // Cleared after showing, so the same error appears once.
    app->loginManager->setLastErrorMessage(std::nullopt);
}

void SignInRules::presentChangedPassword(ui::ViewController& presenter, const std::string& message) {
    presenter.present(alert("안내", message), true);
}

void SignInRules::presentMaintenance(ui::ViewController& presenter,
                                     const std::optional<std::string>& message) {
    // Confirming a maintenance notice ends the process with status -1.
    presenter.present(alert(std::nullopt, message, [](ui::AlertAction&) { exitProcess()(-1); }), true);
}

void SignInRules::presentWrongCredentials(ui::ViewController& presenter) {
    presenter.present(alert(std::nullopt, "아이디 또는 비밀번호가 틀렸습니다."), true);
}

void SignInRules::maintenance(ui::ViewController& presenter, const std::optional<std::string>& message,
                              const std::optional<std::string>& code, const std::string& logTag,
                              const std::function<void(const std::string&)>& other) {
    // A missing code also differs from "sve0" and goes to other, which gets an empty text for a
    // missing message.
    if (code != "sve0") {
        other(message.value_or(""));
        return;
    }
    ui::log(logTag);
    // Under "sve0" a message means maintenance and no message means a wrong id or password.
    if (message) {
        ui::log("시스템점검");
        presentMaintenance(presenter, message);
    } else {
        ui::log("비밀번호틀림");
        presentWrongCredentials(presenter);
    }
}

std::vector<std::uint8_t> SignInRules::secureKey() {
    return bytesOf(SecureKeypadSettings::secureKey());
}

std::vector<std::uint8_t> SignInRules::deviceSecureKey() {
    // A non-empty bundle setting takes precedence; otherwise the keypad's own key is used.
    auto configured = ui::Bundle::main().infoValue(deviceKeySetting);
    if (configured && !configured->empty())
        return bytesOf(*configured);
    return secureKey();
}

std::string SignInRules::trimmed(const std::string& text) {
    return ui::Text::trimWhitespaceAndNewlines(text);
}

void SignInRules::wipe(std::string& text) {
    // The bytes are overwritten before clear, since clear alone leaves the old characters in the
    // string's storage.
    OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

std::string SignInRules::decrypt(const std::vector<std::uint8_t>& key, const std::string& cipher) {
    std::array<char, 256> buffer{};
    std::string plain;
    // The plain text is read up to the first zero byte, and a result of zero or less leaves it
    // empty; the buffer is cleansed either way.
    if (SecureCipher::decrypt(key.data(), key.size(), cipher, buffer.data(), buffer.size()) > 0)
        plain = buffer.data();
    OPENSSL_cleanse(buffer.data(), buffer.size());
    return plain;
}

void SignInRules::recordPasswordSignIn() {
    // Stores today's date string under lastPasswordSignInKey.
    CommonFunc::setData(AppFunc::todayDateString(), lastPasswordSignInKey);
}

void SignInRules::prefillSavedUserId(ui::TextField& field) {
    // A typed id is never overwritten, and an empty saved id is not applied.
    if (!field.text().empty())
        return;
    if (auto saved = CommonFunc::getSavedUserId(); saved && !saved->empty())
        field.setText(*saved);
}

std::shared_ptr<ui::ViewController> SignInRules::lockSetupScreen(
    int type, const std::shared_ptr<PinViewControllerDelegate>& pin,
    const std::shared_ptr<PatternViewControllerDelegate>& pattern,
    const std::shared_ptr<FingerPrintViewControllerDelegate>& biometrics, Generation generation) {
    const bool older = generation == Generation::older;
    // 0 is PIN, 1 pattern, 2 biometrics; the older generation gets the ViewController screens, the
    // newer the VC ones, and any other type logs and returns null.
    switch (type) {
        case 0:
            return older ? setupScreen<PinViewController>(pin) : setupScreen<PinVC>(pin);
        case 1:
            return older ? setupScreen<PatternViewController>(pattern) : setupScreen<PatternVC>(pattern);
        case 2:
            return older ? setupScreen<FingerPrintViewController>(biometrics)
                         : setupScreen<BioVC>(biometrics);
        default:
            ui::log("default");
            return nullptr;
    }
}

bool SignInRules::canUseBiometrics() {
    // A new context is made on each call, so every check asks the device afresh.
    return std::make_shared<ui::LAContext>()->canEvaluatePolicy(
        ui::LAPolicy::deviceOwnerAuthenticationWithBiometrics);
}
