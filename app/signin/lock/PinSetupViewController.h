#pragma once

#include <memory>

#include "core/AuthDelegates.h"
#include "profile/settings/SetupCellBaseLayout.h"
#include "profile/settings/SetupOnOffCellBaseLayout.h"
#include "signin/lock/LockTitleBar.h"
#include "ui/base/ScrollBaseViewController.h"
#include "ui/popup/CommonActionSheetViewController.h"

// The older settings screen of the simple-login lock: a row that opens the choice of lock kind and
// its setup screen, and a row that switches the lock on and off on this device only.
class PinSetupViewController : public ScrollBaseViewController,
                               public PinViewControllerDelegate,
                               public PatternViewControllerDelegate,
                               public FingerPrintViewControllerDelegate,
                               public CommonActionSheetViewControllerDelegate {
  public:
    // Posted, without object, after the switch changed.
    static constexpr const char* togglePinActiveNotification = "NotiTogglePinActive";

    class PinSetupTitleBar : public LockTitleBar {
      public:
        PinSetupTitleBar();
        std::weak_ptr<PinSetupViewController> parentVC;
        void onBackClick() override;
    };
    class PinSetupLayout : public SetupCellBaseLayout {
      public:
        PinSetupLayout();
    };
    class PinToggleLayout : public SetupOnOffCellBaseLayout {
      public:
        PinToggleLayout();
        void onOffAction() override;
    };

    PinSetupViewController();

    std::shared_ptr<PinSetupTitleBar> titleBar;
    std::shared_ptr<PinSetupLayout> pinSetupLayout;
    std::shared_ptr<PinToggleLayout> pinToggleLayout;

    void viewDidLoad() override;

    virtual void onSetupPinNumber();
    // 0 PIN, 1 pattern, 2 biometrics: that kind's older screen in setup.
    virtual void presentSimpleLoginSetup(int kind);
    virtual void togglePinActive();
    virtual void refreshPinToggle();

    void onSelectAction(int code) override;
    // The lock screens stored what they registered; this screen shows it when built again.
    void onAuthSuccess() override {}
    void onAuthCancel() override {}
};
