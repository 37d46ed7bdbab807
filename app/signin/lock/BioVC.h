/*
 * Declares the newer biometric screen, joining BaseVC's view life cycle to BiometricLockFlow's
 * logic. isBackButton doubles as the mode: true means setup, where the close button shows and
 * success registers the lock. Unset or false means unlocking.
 */
#pragma once

#include <memory>

#include "core/AuthDelegates.h"
#include "signin/lock/BiometricLockFlow.h"
#include "ui/base/BaseVC.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// The newer biometric screen: registers the biometric lock (setup) or opens the application after
// the device's biometric check.
class BioVC : public BaseVC, public BiometricLockFlow {
  public:
    BioVC();

    std::shared_ptr<ui::Button> close;
    std::shared_ptr<ui::Label> helpTextView;
    // Weak, so the screen never keeps its delegate alive; each report first checks that it still
    // exists.
    std::weak_ptr<FingerPrintViewControllerDelegate> delegate;
    std::optional<bool> isBackButton;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void reLoginWithSavedSecret() override;
    void onClickClose();

    void reportSuccess() override;
    void reportCancel() override;

  protected:
    bool isSetupMode() const override { return isBackButton.value_or(false); }
    void showLockToast(const std::string& text) override;
    void showLockMessage(const std::string& text) override;
    void startLoading() override;
    void stopLoading() override;
    void dismissScreen(bool animated, std::function<void()> completion) override;
    // A delegate that has expired counts as none, so reports of cancel are not queued.
    bool hasDelegate() const override { return !delegate.expired(); }
    std::shared_ptr<BiometricLockFlow> sharedFlow() override;
    // Dialogs are presented over this screen's own controller.
    std::shared_ptr<ui::ViewController> presenter() override { return sharedController(); }

  private:
    void loadInterface();
    std::shared_ptr<ui::View> badge_;
};
