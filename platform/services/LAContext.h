#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class View;
class FprintdClient;

enum class LAPolicy { deviceOwnerAuthenticationWithBiometrics = 1, deviceOwnerAuthentication = 2 };

enum class LABiometryType { none = 0, fingerprint = 1, face = 2 };

enum class LAErrorCode : int {
    authenticationFailed = -1,
    userCancel = -2,
    userFallback = -3,
    systemCancel = -4,
    passcodeNotSet = -5,
    biometryNotAvailable = -6,
    biometryNotEnrolled = -7,
    biometryLockout = -8,
    appCancel = -9,
    invalidContext = -10,
};

// An error of the biometric check with the platform's English description, which callers compare
// as text ("Canceled by user.", "Caller moved to background.", "Invalidate called").
struct LAError {
    LAErrorCode code = LAErrorCode::authenticationFailed;
    std::string localizedDescription;
    static LAError make(LAErrorCode code);
};

// What the simulated "sensor" answers.
enum class BiometricAnswer { succeed, fail, cancel };

// Where the biometric check comes from.
enum class BiometricSource {
    // The fields of the settings, and a prompt whose Succeed, Fail and Cancel buttons decide: for
    // tests and demonstrations only, as anyone at the keyboard passes it.
    simulated,
    // The machine's fingerprint reader through fprintd (FprintdClient); no device passcode.
    system,
};

// The device's biometrics as a setting.
struct BiometricSettings {
    LABiometryType type = LABiometryType::fingerprint;  // none: no sensor
    bool enrolled = true;
    bool passcodeSet = true;
    BiometricSource source = BiometricSource::simulated;
    // The system source's bus (a D-Bus address); none: the system bus.
    std::optional<std::string> busAddress;

    static BiometricSettings system(std::optional<std::string> busAddress = std::nullopt);
    // KAVRO_BIOMETRY: unset, the machine's reader; "none", no biometrics at all; "simulated" or
    // "simulated-face", the simulated sensor of that kind.
    static BiometricSettings fromEnvironment();
};

// One biometric check. With the machine's reader the key window (ServiceHost) shows a prompt with
// a Cancel button while fprintd waits for a finger. The simulated sensor's prompt has Succeed,
// Fail and Cancel buttons. Escape is Cancel in both. Without a window the next scripted answer
// decides, and with none left the check ends as if the application had gone to the background.
// Replies come on the main queue, once per evaluation.
class LAContext : public std::enable_shared_from_this<LAContext> {
  public:
    using Reply = std::function<void(bool success, std::optional<LAError> error)>;

    static BiometricSettings settings();
    static void setSettings(BiometricSettings settings);
    // Test hook: answers for simulated evaluations that find no window, first in first out.
    static void scriptAnswer(BiometricAnswer answer);
    // Tests: the simulated sensor with the default settings, no scripted answers.
    static void reset();

    LAContext();
    ~LAContext();

    // Whether an evaluation can start; the error says why not.
    bool canEvaluatePolicy(LAPolicy policy, LAError* error = nullptr);
    // The sensor's kind; known after canEvaluatePolicy.
    LABiometryType biometryType() const { return biometryType_; }

    void evaluatePolicy(LAPolicy policy, const std::string& localizedReason, Reply reply);
    // Ends a running evaluation ("Invalidate called"); later evaluations fail at once.
    void invalidate();

    // Empty hides the fallback button; recorded only.
    const std::optional<std::string>& localizedFallbackTitle() const { return fallbackTitle_; }
    void setLocalizedFallbackTitle(std::optional<std::string> title) { fallbackTitle_ = std::move(title); }

    // The prompt on screen while an evaluation waits for the user.
    std::shared_ptr<View> prompt() const { return prompt_; }

  private:
    void finish(bool success, std::optional<LAError> error);
    // Simulated: Succeed, Fail and Cancel; the machine's reader: Cancel only.
    void showPrompt(const std::shared_ptr<View>& window, const std::string& reason, bool simulated);
    void answer(BiometricAnswer answer);
    // Asks the machine's reader for this evaluation.
    void verifyWithReader(const BiometricSettings& settings);

    LABiometryType biometryType_ = LABiometryType::none;
    std::optional<std::string> fallbackTitle_;
    bool invalidated_ = false;
    Reply pending_;
    std::uint64_t evaluation_ = 0;
    std::shared_ptr<View> prompt_;
    std::unique_ptr<FprintdClient> reader_;
};

}  // namespace ui
