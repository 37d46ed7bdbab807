#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/LockScreen.h"
#include "frameworks/communication/LoginScreenDelegate.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/services/LAContext.h"
#include "signin/lock/DayLoginVCDelegate.h"
#include "ui/popup/CommonDialog.h"

namespace ui {
class ViewController;
}

// What the biometric screens of both generations share: the capability test, one evaluation at a
// time, the reply judged by its error code, the failure count, the registration and the
// re-sign-in with the screen's fixed hash.
class BiometricLockFlow : public LockScreen,
                          public LoginScreenDelegate,
                          public TcpReceiverDelegate,
                          public DayLoginVCDelegate,
                          public CommonDialogDelegate {
  public:
    BiometricLockFlow(ui::LAPolicy policy, std::string hash);

    std::optional<bool> isAuthRunning = false;
    std::optional<bool> isDayLoginRunning = false;
    std::optional<int> step;
    static constexpr int maxFailCount = 3;
    int curFailCount = 0;
    std::shared_ptr<ui::LAContext> __context;

    const std::string& hash() const { return hash_; }

    // Whether the device can evaluate the screen's policy now.
    bool canEvaluate() const;
    // Tests the device and starts an evaluation, or tells that there is none.
    void testAndRun();
    void runFingerAuth();
    void evaluateBiometrics();
    void handleBiometricResult(bool success, const std::optional<ui::LAError>& error);
    void showBiometricsUnsupported();
    void registerBiometricLogin();
    void loginWithBiometrics(const std::string& hash);

    void onDialogResult(int buttonIndex, int tag) override;
    void onLoginSuccess() override;
    void onCheckLoginSuccess() override;
    void onLoginPosition(const entity::ModelList<RP_Login_AdditionalPosition_R>&) override {}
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

    // The delegate's two answers.
    virtual void reportSuccess() = 0;
    virtual void reportCancel() = 0;

  protected:
    virtual bool isSetupMode() const = 0;
    virtual void showLockToast(const std::string& text) = 0;
    virtual void showLockMessage(const std::string& text) = 0;
    virtual void startLoading() = 0;
    virtual void stopLoading() = 0;
    virtual void dismissScreen(bool animated, std::function<void()> completion) = 0;
    virtual bool hasDelegate() const = 0;
    virtual std::shared_ptr<BiometricLockFlow> sharedFlow() = 0;
    virtual std::shared_ptr<ui::ViewController> presenter() = 0;

    void queue(std::function<void(BiometricLockFlow&)> work);

  private:
    // Counts a failed evaluation or a counted refusal; true when the limit ended the screen.
    bool countFailure(bool leaveErrorText);

    ui::LAPolicy policy_;
    std::string hash_;
    bool countLoaded_ = false;
};
