#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Color.h"

class PinViewControllerDelegate;
class PatternViewControllerDelegate;
class FingerPrintViewControllerDelegate;

namespace ui {
class TextField;
class ViewController;
}  // namespace ui

// What the password sign-in screens share: their alerts, the pending-error toast, the secure key,
// trimming and the record of a password sign-in.
class SignInRules {
  public:
    // Ends the process after the maintenance alert; tests replace it.
    static std::function<void(int status)>& exitProcess();

    // Toast colours of input warnings: white on black at 80 %.
    static ui::Color toastBackground();
    static ui::Color toastText();
    static constexpr float warningSeconds = 2.5F;
    static constexpr float pendingErrorSeconds = 10;

    // The toast text for a message the framework left: the duplicated-login text when "another
    // connection logged in" stands after other text, else the message itself.
    static std::string pendingErrorText(const std::string& message);
    // Shows the login manager's pending error once through `show`, then clears it.
    static void showPendingError(const std::function<void(const std::string& text)>& show);

    // Title "안내", the message, one "확인" that only closes it.
    static void presentChangedPassword(ui::ViewController& presenter, const std::string& message);
    // The server's maintenance message; its only action ends the process with status -1.
    static void presentMaintenance(ui::ViewController& presenter, const std::optional<std::string>& message);
    // "아이디 또는 비밀번호가 틀렸습니다." with "확인" that only closes it.
    static void presentWrongCredentials(ui::ViewController& presenter);
    // The maintenance outcome of the sign-in screens: "sve0" with a message ends the process on
    // confirmation, "sve0" without one means a wrong id or password; other codes go to `other`.
    static void maintenance(ui::ViewController& presenter, const std::optional<std::string>& message,
                            const std::optional<std::string>& code, const std::string& logTag,
                            const std::function<void(const std::string& message)>& other);

    // The sign-in screens' secure key (a deployment setting) as bytes.
    static std::vector<std::uint8_t> secureKey();
    // The key of the screens that decrypt on the device: "SecureKeypadDeviceKey", else the
    // sign-in key.
    static std::vector<std::uint8_t> deviceSecureKey();
    static constexpr const char* deviceKeySetting = "SecureKeypadDeviceKey";

    // White space and line breaks off both ends.
    static std::string trimmed(const std::string& text);
    // Overwrites the text before it is released.
    static void wipe(std::string& text);
    // Opens cipher data of the keypad made with `key` into plain text (empty when it does not open).
    static std::string decrypt(const std::vector<std::uint8_t>& key, const std::string& cipher);

    // The lock screen of a lock type (0 PIN, 1 pattern, 2 biometrics) in setup use (back control,
    // first step, full screen), reporting to `owner`; none for another type. The older sign-in
    // screens present the older lock screens, the newer one the newer.
    enum class Generation { newer, older };
    template <class Owner>
    static std::shared_ptr<ui::ViewController> lockSetupScreen(int type, const std::shared_ptr<Owner>& owner,
                                                               Generation generation = Generation::newer) {
        return lockSetupScreen(type, std::static_pointer_cast<PinViewControllerDelegate>(owner),
                               std::static_pointer_cast<PatternViewControllerDelegate>(owner),
                               std::static_pointer_cast<FingerPrintViewControllerDelegate>(owner),
                               generation);
    }
    static std::shared_ptr<ui::ViewController> lockSetupScreen(
        int type, const std::shared_ptr<PinViewControllerDelegate>& pin,
        const std::shared_ptr<PatternViewControllerDelegate>& pattern,
        const std::shared_ptr<FingerPrintViewControllerDelegate>& biometrics,
        Generation generation = Generation::newer);
    // The device can check biometrics now.
    static bool canUseBiometrics();

    // An empty id field shows the id of the last sign-in, saved after every sign-in.
    static void prefillSavedUserId(ui::TextField& field);

    // "LastPWLoginDate" = today as "yyyyMMdd".
    static void recordPasswordSignIn();
    static constexpr const char* lastPasswordSignInKey = "LastPWLoginDate";
};
