/*
 * Holds the lock logic shared by the PIN and pattern screens: what happens to a finished entry,
 * how failures are counted, and how server replies end the screen. A screen mixes it in, calls
 * checkStoredSecret on appearance and handleCompleteEntry with each full entry, and supplies the
 * display and dismissal hooks. The flow is handed to SimpleLogin with each request, and the on…
 * methods and responseTcpData handle the replies. In setup, step runs 0 then 1: the first entry is
 * kept, the second must match it, and the secret is saved only after the server accepts it.
 */
#include "signin/lock/SecretLockFlow.h"

#include <algorithm>

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/ViewController.h"
#include "signin/lock/SimpleLogin.h"

namespace {

// Any kind other than pin gets the pattern prompts.
const char* firstPromptKey(LockKind kind) {
    return kind == LockKind::pin ? "TEXTNUMBERLOCKCONTENT" : "TEXTPATTERNLOCKCONTENT";
}
const char* confirmPromptKey(LockKind kind) {
    return kind == LockKind::pin ? "TEXTCONFIRMNUMBERLOCKCONTENT" : "TEXTCONFIRMPATTERNLOCKCONTENT";
}

}  // namespace

SecretLockFlow::SecretLockFlow(LockKind kind) : kind_(kind) {}

// Runs work on a later turn of the main loop; if the flow has no shared owner, the work is
// dropped.
void SecretLockFlow::queue(std::function<void(SecretLockFlow&)> work) {
    // Held until it has run: the queued report must reach the delegate even if the screen is let go.
    auto self = sharedFlow();
    if (!self)
        return;
    ui::RunLoop::main().async([self, work = std::move(work)] { work(*self); });
}

// Chooses the PIN or the pattern store by kind.
std::optional<std::string> SecretLockFlow::storedSecret() const {
    return kind_ == LockKind::pin ? CommonFunc::getPin() : CommonFunc::getPattern();
}

void SecretLockFlow::handleCompleteEntry(const std::string& entry) {
    if (isSetupMode())
        handleRegistration(entry);
    else
        handleUnlock(entry);
}

// Acts only in unlock mode: if the stored secret cannot be read, the password check replaces the
// lock; otherwise a PIN's stored length is checked.
void SecretLockFlow::checkStoredSecret() {
    if (isSetupMode())
        return;
    // Once the screen is up, so what it presents comes over it.
    queue([](SecretLockFlow& self) {
        if (!AppFunc::lockSecretReadable())
            self.askPasswordInstead();
        else if (self.kind_ == LockKind::pin)
            SimpleLogin::checkStoredPinLength();
    });
}

// Presents the password check only when the screen is a view controller with nothing already
// presented over it, so repeated calls do not stack checks.
void SecretLockFlow::askPasswordInstead() {
    auto self = sharedFlow();
    if (auto screen = std::dynamic_pointer_cast<ui::ViewController>(self);
        screen && !screen->presentedViewController())
        SimpleLogin::presentPasswordCheck(*screen, self);
}

// With no step set, registration entries are ignored.
void SecretLockFlow::handleRegistration(const std::string& entry) {
    if (!step)
        return;
    // The person is told why; the keyring may ask to be unlocked for another try.
    if (SimpleLogin::lockCannotChange()) {
        CommonFunc::askForSecrets();
        showLockMessage(localizedMessage("ALERT_LOCK_NOT_KEPT"));
        clearEntry();
        return;
    }
    if (*step == 0) {
        inputPasscode = entry;
        step = 1;
        showPrompt(localizedMessage(confirmPromptKey(kind_)));
        clearEntry();
        return;
    }
    if (*step != 1)
        return;
    // A mismatch restarts setup at step 0 with the first prompt and forgets the first entry.
    if (inputPasscode != entry) {
        showLockToast(localizedMessage("TOASTWARNINGINVALIDSIMPLEPASSWORD"));
        step = 0;
        showPrompt(localizedMessage(firstPromptKey(kind_)));
        inputPasscode = std::string();
        clearEntry();
        return;
    }
    // The secret is kept only once the server has accepted it.
    const std::string hash = CommonFunc::sha256(entry);
    // pendingSecret_ is what responseTcpData saves on acceptance; only the hash is passed to
    // SimpleLogin.
    pendingSecret_ = entry;
    SimpleLogin::setSignInInputs(kind_, hash);
    startLoading();
    SimpleLogin::sendRegistration(sharedFlow(), kind_, hash);
}

void SecretLockFlow::handleUnlock(const std::string& entry) {
    if (!AppFunc::lockSecretReadable()) {
        askPasswordInstead();
        clearEntry();
        return;
    }
    const auto stored = storedSecret();
    // A stored PIN that exists but is empty is never compared: the screen closes and reports a
    // cancel.
    if (kind_ == LockKind::pin && stored && stored->empty()) {
        // Held by the completion: the dismissal may let go of the screen before it runs.
        dismissScreen(true, [self = sharedFlow()] { self->reportCancel(); });
        return;
    }
    // A missing, empty or different stored secret each count as a wrong guess.
    if (!stored || stored->empty() || *stored != entry) {
        countFailure(true);
        return;
    }
    // A password re-check asked by the session is answered by the server, not by the local secret.
    const bool recheck = SimpleLogin::takePasswordCheck();
    innerLogin(CommonFunc::sha256(entry), recheck);
}

// Without askServer, a standing session is enough and no request is sent; otherwise the re-login
// is prepared with this flow and started behind the loading view.
void SecretLockFlow::innerLogin(const std::string& hash, bool askServer) {
    if (kind_ == LockKind::pin)
        ui::log("innerLogin");
    if (!askServer && SimpleLogin::sessionStands()) {
        onLoginSuccess();
        return;
    }
    SimpleLogin::prepareReLogin(sharedFlow(), kind_, hash);
    startLoading();
    SimpleLogin::startReLogin();
}

// Example: with a limit of 5 and 3 stored guesses, this failure is the 4th and shows a toast; the
// next one reaches 5 and ends the screen.
void SecretLockFlow::countFailure(bool leaveErrorText) {
    // Guesses made before a restart of the program still count.
    if (!countLoaded_) {
        curFailCount = std::max(curFailCount, SimpleLogin::storedFailCount());
        countLoaded_ = true;
    }
    ++curFailCount;
    SimpleLogin::storeFailCount(curFailCount);
    if (curFailCount < SimpleLogin::row(kind_).failureLimit) {
        showLockToast(SimpleLogin::mismatchText(kind_, curFailCount));
        clearAfterFailure();
        return;
    }
    // The limit ends the session; the next lock starts counting afresh after the password.
    SimpleLogin::storeFailCount(0);
    // Only an unlock failure, not a setup one, calls forgetUnlock.
    if (!isSetupMode())
        SimpleLogin::forgetUnlock();
    if (hasDelegate())
        queue([](SecretLockFlow& self) { self.reportCancel(); });
    if (leaveErrorText)
        SimpleLogin::setMaxCountError();
    // The dismissal is queued after the cancel report.
    queue([](SecretLockFlow& self) { self.dismissScreen(true, {}); });
}

// Resets the stored failure count and reports at once, then dismisses on a later turn of the main
// loop.
void SecretLockFlow::onLoginSuccess() {
    stopLoading();
    SimpleLogin::storeFailCount(0);
    reportSuccess();
    queue([](SecretLockFlow& self) { self.dismissScreen(true, {}); });
}

void SecretLockFlow::onCheckLoginSuccess() {
    onLoginSuccess();
}

void SecretLockFlow::onLoginFailed(const std::optional<std::string>& message,
                                   const std::optional<std::string>& responseCode) {
    stopLoading();
    // For this code, a failure while step is 0 queues the registered-elsewhere alert. In unlock
    // mode step is unset, so the reply counts as a failure without leaving the max-count error
    // text.
    if (responseCode == "sve1") {
        if (kind_ == LockKind::pin)
            ui::log("sve1");
        if (step == 0)
            queue([](SecretLockFlow&) { SimpleLogin::alertRegisteredElsewhere(); });
        else
            countFailure(false);
        return;
    }
    showLockMessage(message.value_or(""));
    clearAfterFailure();
}

void SecretLockFlow::onLoginFailedWithErrorCode(std::int32_t code) {
    stopLoading();
    showSignInFailure(code);
    clearAfterFailure();
}

void SecretLockFlow::onLoginMaintenanceWithMsg(const std::optional<std::string>& message,
                                               const std::optional<std::string>& responseCode) {
    stopLoading();
    showMaintenance(message, responseCode);
}

// A reply for any other request key only stops the loading view. An accepted reply with a pending
// secret saves it for the kind, tells the application if it was not kept, records the hash, and
// closes the screen before reporting success; anything else shows the registration failure and
// clears the entry.
void SecretLockFlow::responseTcpData(std::int32_t status, std::int32_t,
                                     const std::optional<std::string>& responseCode,
                                     const std::optional<std::string>&, bool,
                                     const std::optional<std::string>&, const RequestKey& requestKey) {
    if (requestKey != RequestKey(std::string(SimpleLogin::requestKey))) {
        stopLoading();
        return;
    }
    if (SimpleLogin::isAccepted(status, responseCode) && pendingSecret_) {
        const std::string secret = *pendingSecret_;
        const bool kept =
            kind_ == LockKind::pin ? CommonFunc::savePin(secret) : CommonFunc::savePattern(secret);
        if (auto app = AppDelegate::shared(); app && !kept)
            app->secretNotKept();
        SimpleLogin::storeAccepted(kind_, CommonFunc::sha256(secret), false);
        dismissScreen(true, [self = sharedFlow()] { self->reportSuccess(); });
    } else {
        showRegistrationFailure(status);
        clearEntry();
    }
    stopLoading();
}

// Reports success, then dismisses without animation, both at once.
void SecretLockFlow::onDayLoginSuccess() {
    reportSuccess();
    dismissScreen(false, {});
}

// The cancel report, when a delegate exists, and the unanimated dismissal are both queued, in that
// order.
void SecretLockFlow::onDayLoginCancel() {
    if (hasDelegate())
        queue([](SecretLockFlow& self) { self.reportCancel(); });
    queue([](SecretLockFlow& self) { self.dismissScreen(false, {}); });
}
