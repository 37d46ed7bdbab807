#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "core/MenuBaseViewController.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ScrollView.h"
#include "profile/ipphone/EnterSwitchNumberVCDelegate.h"
#include "ui/layout/UIRelativeLayout.h"

// The IP-phone settings of the older screens: the phone and absence alarms (switched at the
// server), call forwarding (a device setting) and the forwarding number (read and set at the
// server, with the two numbers before it kept on the device).
class IPPhoneViewController : public MenuBaseViewController,
                              public TcpReceiverDelegate,
                              public EnterSwitchNumberVCDelegate {
  public:
    static constexpr double titleBarHeight = 50;
    static constexpr double rowHeight = 60;

    class IPPhoneTitleBar : public UIRelativeLayout {
      public:
        IPPhoneTitleBar();
        std::weak_ptr<IPPhoneViewController> parentVC;
        std::shared_ptr<ui::Button> menuButton;
        std::shared_ptr<ui::ImageView> titleImage;
        std::shared_ptr<ui::Label> titleTextView;

      private:
        std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    };

    class IPPhoneCellBaseLayout : public UIRelativeLayout {
      public:
        IPPhoneCellBaseLayout();
        std::shared_ptr<ui::ImageView> imageView;
        std::shared_ptr<ui::Label> titleTextView;
        std::shared_ptr<ui::Label> helpTextView;
        std::shared_ptr<ui::View> bottomView;

      protected:
        void setTexts(const char* icon, const char* titleKey, const char* helpKey);
    };

    class IPPhoneOnOffCellBaseLayout : public IPPhoneCellBaseLayout {
      public:
        IPPhoneOnOffCellBaseLayout();
        std::shared_ptr<ui::Button> onoffButton;
        virtual void onToggle() {}
        void onToggleClick() { onToggle(); }

      protected:
        std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    };

    class PhoneAlarmLayout : public IPPhoneOnOffCellBaseLayout {
      public:
        PhoneAlarmLayout();
        std::weak_ptr<IPPhoneViewController> parentVC;
        void onToggle() override;
    };
    class AbsenceAlarmLayout : public IPPhoneOnOffCellBaseLayout {
      public:
        AbsenceAlarmLayout();
        std::weak_ptr<IPPhoneViewController> parentVC;
        void onToggle() override;
    };
    class SwitchSetupLayout : public IPPhoneOnOffCellBaseLayout {
      public:
        SwitchSetupLayout();
        std::weak_ptr<IPPhoneViewController> parentVC;
        void onToggle() override;
    };
    class TransferNumberSetupLayout : public IPPhoneCellBaseLayout {
      public:
        TransferNumberSetupLayout();
    };

    IPPhoneViewController();

    std::shared_ptr<IPPhoneTitleBar> titleBar;
    // Set by an opener that presents the screen outside the older menu: the title bar's button then
    // goes back (dismisses) instead of opening the menu.
    bool closesWithBackButton = false;
    std::shared_ptr<ui::ScrollView> scrollLayout;
    std::shared_ptr<PhoneAlarmLayout> phoneAlarmLayout;
    std::shared_ptr<AbsenceAlarmLayout> absenceAlarmLayout;
    std::shared_ptr<SwitchSetupLayout> switchSetupLayout;
    std::shared_ptr<TransferNumberSetupLayout> transferNumberSetupLayout;

    void requestSetCallForwarding(const std::optional<std::string>& number) override;
    virtual void onSwitchStatusChanged();
    virtual void updateTransferNumberRow();
    virtual void requestPhoneAlarmConfig();
    virtual void requestAbsenceAlarmConfig();
    // The server's number becomes current; the one it replaces moves down the history.
    static void applyReportedNumber(const std::string& number);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void openSwitchNumberVC();
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

  private:
    std::shared_ptr<IPPhoneViewController> self();
    void send(std::string_view key, const std::optional<std::string>& body);
    void requestAlarm(std::string_view key, const char* type, bool on, std::deque<bool>& requested);
    void layoutRows();
    // The state each alarm request asked for, in the order sent.
    std::deque<bool> requestedNotice_;
    std::deque<bool> requestedAbsence_;
};
