/*
 * A settings screen controller that is at once a menu screen, a receiver of TCP answers and the
 * delegate of an action sheet and of the PIN, pattern and fingerprint screens. Choosing lock setup
 * shows the lock-type sheet, and the code the sheet hands back goes straight to
 * openLockRegistration. A successful authentication from a lock screen ends in the
 * password-changed toast, while cancelling does nothing. Logout begins at startLogout. Answers to
 * the screen's TCP requests all come back through responseTcpData, and the queue of requested
 * notification states lets each notification answer be matched to the request it answers.
 */
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "core/AuthDelegates.h"
#include "core/MenuBaseViewController.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/ScrollView.h"
#include "profile/settings/SetupCellBaseLayout.h"
#include "profile/settings/SetupOnOffCellBaseLayout.h"
#include "profile/settings/SetupTitleBar.h"
#include "ui/popup/CommonActionSheetViewController.h"

// The older generation's settings: version, account, the change of the simple password and
// logout. It also answers for two switch rows it does not place (notifications, chat mode).
class SetupViewController : public MenuBaseViewController,
                            public TcpReceiverDelegate,
                            public CommonActionSheetViewControllerDelegate,
                            public PinViewControllerDelegate,
                            public PatternViewControllerDelegate,
                            public FingerPrintViewControllerDelegate {
  public:
    // Four, one for each row field declared below (version, account, lock setup, logout).
    static constexpr int rowCount = 4;
    static constexpr double contentHeight = 360;

    class VersionLayout : public SetupCellBaseLayout {
      public:
        VersionLayout();
    };
    class AccountLayout : public SetupCellBaseLayout {
      public:
        AccountLayout();
    };
    class PinSetupLayout : public SetupCellBaseLayout {
      public:
        PinSetupLayout();
    };
    class LogOutLayout : public SetupCellBaseLayout {
      public:
        LogOutLayout();
    };
    class PasswordSetupLayout : public SetupCellBaseLayout {
      public:
        PasswordSetupLayout();
    };
    class NotiSetupLayout : public SetupOnOffCellBaseLayout {
      public:
        NotiSetupLayout();
        void onOffAction() override;
    };
    class AutoAcceptLayout : public SetupOnOffCellBaseLayout {
      public:
        AutoAcceptLayout();
        void onOffAction() override;
    };

    // Makes core open this screen.
    static void registerFactory();

    SetupViewController();
    ~SetupViewController() override;

    std::shared_ptr<SetupTitleBar> titleBar;
    std::shared_ptr<ui::ScrollView> scrollLayout;
    std::shared_ptr<VersionLayout> versionLayout;
    std::shared_ptr<AccountLayout> accountLayout;
    std::shared_ptr<PinSetupLayout> pinSetupLayout;
    std::shared_ptr<LogOutLayout> logoutLayout;

    virtual void showLockTypeSheet();
    virtual void openLockRegistration(int lockType);
    virtual void showPasswordChangedToast();
    virtual void toggleNotification();
    virtual void requestPushNotiConfig(bool on);
    virtual void requestSetChatMode();
    virtual void startLogout();
    virtual void requestSetUserMobileInfo(const std::string& token, std::string_view requestKey);
    virtual void requestLogout();
    virtual void finishLogout();

    // The lock setup row shows the sheet first; the code picked there returns through
    // onSelectAction before any registration screen opens.
    void onPinSetup() { showLockTypeSheet(); }
    void onLogOut() { startLogout(); }
    void onNotiSetup() {}
    void notiTogglePinActive(const ui::Notification&) {}
    void notiToggleNotiActive(const ui::Notification&) {}
    void notiToggleAutoAccept(const ui::Notification&) {}

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // The sheet's selection code is handed on unchanged as the lock type.
    void onSelectAction(int code) override { openLockRegistration(code); }
    // Success shows the password-changed toast whichever lock screen reports it; cancelling leaves
    // the screen as it is.
    void onAuthSuccess() override { showPasswordChangedToast(); }
    void onAuthCancel() override {}

    // Every TCP answer for this screen arrives here; the request key and request type are what set
    // one request apart from another.
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

  private:
    std::shared_ptr<SetupViewController> self();
    void send(std::string_view key, const std::optional<std::string>& body);
    // The notifications state each "toggleNotiUserMobileInfo" still unanswered asks for, oldest first.
    std::deque<bool> requestedNotiActive_;
};
