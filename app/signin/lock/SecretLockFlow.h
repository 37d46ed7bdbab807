#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/LockScreen.h"
#include "core/ScreenFactory.h"
#include "frameworks/communication/LoginScreenDelegate.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "signin/lock/DayLoginVCDelegate.h"

// What the PIN and pattern screens of both generations share: the two registration entries and the
// request, the local check and the re-sign-in, the failure count and the answers to the sign-in
// outcome. A screen gives its looks through the hooks.
class SecretLockFlow : public LockScreen,
                       public LoginScreenDelegate,
                       public TcpReceiverDelegate,
                       public DayLoginVCDelegate {
  public:
    explicit SecretLockFlow(LockKind kind);

    // A complete entry (six digits, a drawing of two dots or more).
    void handleCompleteEntry(const std::string& entry);
    // Unlock use, as the screen appears: a secret the keyring keeps to itself cannot be checked,
    // so the password is asked for instead; a PIN of fewer than six digits leads back to the
    // password sign-in.
    void checkStoredSecret();
    // Re-sign-in with the hash; `askServer` also when the session still stands (a password
    // re-check was asked for).
    void innerLogin(const std::string& hash, bool askServer = false);

    void onLoginSuccess() override;
    void onCheckLoginSuccess() override;
    void onLoginPosition(const entity::ModelList<RP_Login_AdditionalPosition_R>& positions) override {}
    void onLoginFailed(const std::optional<std::string>& message,
                       const std::optional<std::string>& responseCode) override;
    void onLoginFailedFromChangedPwd() override {}
    void onLoginFailedWithErrorCode(std::int32_t code) override;
    void onLoginMaintenanceWithMsg(const std::optional<std::string>& message,
                                   const std::optional<std::string>& responseCode) override;
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;
    void onDayLoginSuccess() override;
    void onDayLoginCancel() override;

    LockKind kind() const { return kind_; }

    // The registration step: 0 first entry, 1 confirmation; set by every creator.
    std::optional<int> step;
    // The first registration entry.
    std::optional<std::string> inputPasscode;
    int curFailCount = 0;

    // The delegate's two answers.
    virtual void reportSuccess() = 0;
    virtual void reportCancel() = 0;

  protected:
    virtual bool isSetupMode() const = 0;
    // Empties the entry and its display.
    virtual void clearEntry() = 0;
    // After a failure: at once on the PIN screens, on the main queue on the pattern screens.
    virtual void clearAfterFailure() { clearEntry(); }
    virtual void showPrompt(const std::string& text) = 0;
    virtual void showLockToast(const std::string& text) = 0;
    // The server's message of a refusal.
    virtual void showLockMessage(const std::string& text) = 0;
    // A transport failure of the re-sign-in, or a registration that was not accepted.
    virtual void showSignInFailure(std::int32_t status) = 0;
    virtual void showRegistrationFailure(std::int32_t status) = 0;
    virtual void showMaintenance(const std::optional<std::string>& message,
                                 const std::optional<std::string>& responseCode) = 0;
    virtual void startLoading() = 0;
    virtual void stopLoading() = 0;
    virtual void dismissScreen(bool animated, std::function<void()> completion) = 0;
    // The delegate's two answers; false when there is no delegate.
    virtual bool hasDelegate() const = 0;
    virtual std::shared_ptr<SecretLockFlow> sharedFlow() = 0;

    // Runs on the main queue.
    void queue(std::function<void(SecretLockFlow&)> work);
    std::optional<std::string> storedSecret() const;
    void countFailure(bool leaveErrorText);

  private:
    void handleRegistration(const std::string& entry);
    void handleUnlock(const std::string& entry);
    void askPasswordInstead();

    LockKind kind_;
    // Sent for registration; stored once the server has accepted it.
    std::optional<std::string> pendingSecret_;
    bool countLoaded_ = false;
};
