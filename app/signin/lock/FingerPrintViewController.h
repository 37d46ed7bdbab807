/*
 * Declares the older biometric screen. AuthBaseViewController supplies the coded layout and the
 * toast, dialog and loading helpers. BiometricLockFlow runs the check and calls back through the
 * protected overrides declared here. The unlock factory and the lock settings screen set delegate
 * and isBackButton before they present it.
 */
#pragma once

#include <memory>
#include <optional>

#include "core/AuthDelegates.h"
#include "signin/lock/AuthBaseViewController.h"
#include "signin/lock/BiometricLockFlow.h"
#include "signin/lock/LockTitleBar.h"

namespace ui {
class Label;
}

// The older biometric screen, built in code: registers the biometric lock (setup) or opens the
// application after the device's biometric check.
class FingerPrintViewController : public AuthBaseViewController, public BiometricLockFlow {
  public:
    class FingerPrintTitleBar : public LockTitleBar {
      public:
        FingerPrintTitleBar();
        // Weak, so the bar does not keep its screen alive; viewWillAppear fills it.
        std::weak_ptr<FingerPrintViewController> parentVC;
        void onBackClick() override;
    };

    FingerPrintViewController();

    // Held weakly; hasDelegate reports whether it is still alive, and the reports do nothing once
    // it has expired.
    std::weak_ptr<FingerPrintViewControllerDelegate> delegate;
    // Unset counts as false, which means unlock mode with the back button hidden. The setup path
    // sets it to true.
    std::optional<bool> isBackButton;
    std::shared_ptr<FingerPrintTitleBar> titleBar;
    std::shared_ptr<ui::Label> helpTextView;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void innerAppDidBecomeActive(const ui::Notification& notification) override;

    void reportSuccess() override;
    void reportCancel() override;

  protected:
    bool isSetupMode() const override { return isBackButton.value_or(false); }
    void showLockToast(const std::string& text) override;
    void showLockMessage(const std::string& text) override;
    void startLoading() override { startLoadingView(); }
    void stopLoading() override { stopLoadingView(); }
    void dismissScreen(bool animated, std::function<void()> completion) override;
    bool hasDelegate() const override { return !delegate.expired(); }
    std::shared_ptr<BiometricLockFlow> sharedFlow() override;
    std::shared_ptr<ui::ViewController> presenter() override { return sharedController(); }
};
