/*
 * Drives one biometric check at a time and what follows it. testAndRun tests the device.
 * runFingerAuth refuses while a check or the day sign-in runs, then queues evaluateBiometrics.
 * Success either registers the lock (setup) or signs in again with the fixed hash (unlock); a
 * failure may be counted. Replies come back through the sign-in, TCP, day-sign-in and dialog
 * callbacks, each of which clears the loading indicator. Most steps go through queue, which holds
 * the screen until the work runs on the main run loop.
 */
#include "signin/lock/BiometricLockFlow.h"

#include <algorithm>

#include "core/LocalizedMessage.h"
#include "core/ScreenFactory.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/RunLoop.h"
#include "signin/lock/SimpleLogin.h"
#include "ui/base/BaseViewController.h"

BiometricLockFlow::BiometricLockFlow(ui::LAPolicy policy, std::string hash)
    : policy_(policy), hash_(std::move(hash)) {}

void BiometricLockFlow::queue(std::function<void(BiometricLockFlow&)> work) {
    // Work is dropped without notice when the screen has no shared owner; otherwise the captured
    // pointer keeps it alive until the work runs.
    auto self = sharedFlow();
    if (!self)
        return;
    ui::RunLoop::main().async([self, work = std::move(work)] { work(*self); });
}

bool BiometricLockFlow::canEvaluate() const {
    // A fresh context for each test, so the state of the evaluation context cannot sway the
    // answer.
    return std::make_shared<ui::LAContext>()->canEvaluatePolicy(policy_);
}

void BiometricLockFlow::testAndRun() {
    if (canEvaluate())
        runFingerAuth();
    else
        queue([](BiometricLockFlow& self) { self.showBiometricsUnsupported(); });
}

void BiometricLockFlow::runFingerAuth() {
    // isAuthRunning stays true until a failure or a sign-in reply clears it, so appearing again
    // during registration or sign-in starts nothing.
    if (isAuthRunning.value_or(false) || isDayLoginRunning.value_or(false))
        return;
    isAuthRunning = true;
    queue([](BiometricLockFlow& self) { self.evaluateBiometrics(); });
}

void BiometricLockFlow::evaluateBiometrics() {
    if (isDayLoginRunning.value_or(false))
        return;
    __context = std::make_shared<ui::LAContext>();
    __context->setLocalizedFallbackTitle(std::string());
    // Weak, so a result arriving after the screen is gone is ignored.
    std::weak_ptr<BiometricLockFlow> weak = sharedFlow();
    __context->evaluatePolicy(policy_, localizedMessage("TEXTFINGERPRINTLOCKTITLE"),
                              [weak](bool success, std::optional<ui::LAError> error) {
                                  if (auto self = weak.lock())
                                      self->handleBiometricResult(success, error);
                              });
}

void BiometricLockFlow::handleBiometricResult(bool success, const std::optional<ui::LAError>& error) {
    if (success) {
        // isAuthRunning stays set during the registration or sign-in, so no second evaluation can
        // start meanwhile.
        queue([](BiometricLockFlow& self) {
            if (self.isSetupMode())
                self.registerBiometricLogin();
            else
                self.loginWithBiometrics(self.hash_);
        });
        return;
    }
    isAuthRunning = false;
    // Judged by the error's code: its description is only the platform's wording.
    const auto code = error ? error->code : ui::LAErrorCode::authenticationFailed;
    // Cancels by the system or the application are neither counted nor retried; the flag is
    // already cleared, so the next appearance starts afresh.
    if (code == ui::LAErrorCode::systemCancel || code == ui::LAErrorCode::appCancel)
        return;
    // A user's cancel is never counted. Setup leaves and reports a cancel; unlock simply asks
    // again.
    if (code == ui::LAErrorCode::userCancel) {
        if (isSetupMode())
            dismissScreen(false, [self = sharedFlow()] { self->reportCancel(); });
        else
            queue([](BiometricLockFlow& self) { self.runFingerAuth(); });
        return;
    }
    // In setup, failures never count and the check repeats.
    if (isSetupMode()) {
        queue([](BiometricLockFlow& self) { self.runFingerAuth(); });
        return;
    }
    // In unlock, each failure counts. With maxFailCount 3, the third one ends the screen; the
    // first two show a toast and ask again.
    if (!countFailure(true))
        queue([](BiometricLockFlow& self) { self.runFingerAuth(); });
}

bool BiometricLockFlow::countFailure(bool leaveErrorText) {
    // Failures made before a restart of the program still count.
    if (!countLoaded_) {
        curFailCount = std::max(curFailCount, SimpleLogin::storedFailCount());
        countLoaded_ = true;
    }
    ++curFailCount;
    SimpleLogin::storeFailCount(curFailCount);
    // At the limit the stored count goes back to 0 and unlock mode also forgets the unlock. A
    // cancel is reported if there is a delegate, and the screen closes.
    if (curFailCount >= maxFailCount) {
        SimpleLogin::storeFailCount(0);
        if (!isSetupMode())
            SimpleLogin::forgetUnlock();
        if (hasDelegate())
            queue([](BiometricLockFlow& self) { self.reportCancel(); });
        // True for failed device checks and false for counted server refusals from onLoginFailed.
        if (leaveErrorText)
            SimpleLogin::setMaxCountError();
        queue([](BiometricLockFlow& self) { self.dismissScreen(true, {}); });
        return true;
    }
    // The toast carries the running count, for example 1 and then 2 before the limit.
    showLockToast(SimpleLogin::mismatchText(LockKind::biometrics, curFailCount));
    return false;
}

void BiometricLockFlow::showBiometricsUnsupported() {
    CommonDialog::showDialog(presenter(), std::dynamic_pointer_cast<CommonDialogDelegate>(sharedFlow()),
                             std::nullopt, localizedMessage("ALERT_FINGERPRINT_SUPPORT_ERROR"),
                             localizedMessage("COMMON_OK"), std::nullopt, 0);
}

void BiometricLockFlow::registerBiometricLogin() {
    // When the lock may not change, secrets are asked for and a dialog is shown. In setup, its
    // confirmation ends the screen as a cancel through onDialogResult.
    if (SimpleLogin::lockCannotChange()) {
        CommonFunc::askForSecrets();
        CommonDialog::showDialog(presenter(), std::dynamic_pointer_cast<CommonDialogDelegate>(sharedFlow()),
                                 std::nullopt, localizedMessage("ALERT_LOCK_NOT_KEPT"),
                                 localizedMessage("COMMON_OK"), std::nullopt, 0);
        return;
    }
    // The inputs are set before sending. The reply comes back in responseTcpData under
    // SimpleLogin's request key.
    SimpleLogin::setSignInInputs(LockKind::biometrics, hash_);
    startLoading();
    SimpleLogin::sendRegistration(sharedFlow(), LockKind::biometrics, hash_);
}

void BiometricLockFlow::loginWithBiometrics(const std::string& hash) {
    // A session that still stands skips the network and counts as an immediate success.
    if (SimpleLogin::sessionStands()) {
        onLoginSuccess();
        return;
    }
    // The flow is the receiver of the re-sign-in, so its answer arrives in onLoginSuccess,
    // onLoginFailed or the other sign-in callbacks.
    SimpleLogin::prepareReLogin(sharedFlow(), LockKind::biometrics, hash);
    startLoading();
    SimpleLogin::startReLogin();
}

// In setup, any dialog ends the screen as a cancel. In unlock, it starts a new evaluation without
// testing the device, unless one is already running.
void BiometricLockFlow::onDialogResult(int, int) {
    if (isSetupMode()) {
        dismissScreen(true, [self = sharedFlow()] { self->reportCancel(); });
        return;
    }
    if (isAuthRunning.value_or(false) || isDayLoginRunning.value_or(false))
        return;
    isAuthRunning = true;
    queue([](BiometricLockFlow& self) { self.evaluateBiometrics(); });
}

void BiometricLockFlow::onLoginSuccess() {
    isAuthRunning = false;
    stopLoading();
    // Only the stored count is reset here; curFailCount in memory keeps its value.
    SimpleLogin::storeFailCount(0);
    reportSuccess();
    queue([](BiometricLockFlow& self) { self.dismissScreen(true, {}); });
}

void BiometricLockFlow::onCheckLoginSuccess() {
    onLoginSuccess();
}

void BiometricLockFlow::onLoginFailed(const std::optional<std::string>& message,
                                      const std::optional<std::string>& responseCode) {
    stopLoading();
    // On "sve1", step 0 alerts that the lock is registered elsewhere, without counting. Any other
    // step, an unset one included, counts a failure without leaving error text and asks again
    // unless the limit was reached.
    if (responseCode == "sve1") {
        if (step == 0) {
            queue([](BiometricLockFlow&) { SimpleLogin::alertRegisteredElsewhere(); });
        } else if (!countFailure(false)) {
            isAuthRunning = false;
            queue([](BiometricLockFlow& self) { self.runFingerAuth(); });
        }
        return;
    }
    // Other refusals show their message (empty when there is none) and ask again at once, not
    // through queue.
    showLockMessage(message.value_or(""));
    isAuthRunning = false;
    runFingerAuth();
}

// Clears the running flag and the indicator only; no new evaluation starts here.
void BiometricLockFlow::onLoginFailedWithErrorCode(std::int32_t) {
    isAuthRunning = false;
    stopLoading();
}

void BiometricLockFlow::onLoginMaintenanceWithMsg(const std::optional<std::string>& message,
                                                  const std::optional<std::string>&) {
    stopLoading();
    showLockMessage(message.value_or(""));
}

void BiometricLockFlow::responseTcpData(std::int32_t status, std::int32_t,
                                        const std::optional<std::string>& responseCode,
                                        const std::optional<std::string>&, bool,
                                        const std::optional<std::string>&, const RequestKey& requestKey) {
    // Replies to other requests only stop the loading indicator.
    if (requestKey != RequestKey(std::string(SimpleLogin::requestKey))) {
        stopLoading();
        return;
    }
    // An accepted registration is stored, and success is reported after a dismissal without
    // animation. A refusal shows the status's error, and in setup its confirmation then ends the
    // screen as a cancel.
    if (SimpleLogin::isAccepted(status, responseCode)) {
        SimpleLogin::storeAccepted(LockKind::biometrics, hash_, true);
        dismissScreen(false, [self = sharedFlow()] { self->reportSuccess(); });
    } else {
        CommonDialog::showDialog(presenter(), std::dynamic_pointer_cast<CommonDialogDelegate>(sharedFlow()),
                                 std::nullopt, BaseViewController::errorMessageKey(status),
                                 localizedMessage("COMMON_OK"), std::nullopt, 0);
    }
    stopLoading();
}

void BiometricLockFlow::onDayLoginSuccess() {
    reportSuccess();
    dismissScreen(false, {});
}

void BiometricLockFlow::onDayLoginCancel() {
    if (hasDelegate())
        queue([](BiometricLockFlow& self) { self.reportCancel(); });
    // The cancel report is queued before the dismissal, so the delegate hears of it first.
    queue([](BiometricLockFlow& self) { self.dismissScreen(false, {}); });
}
