#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "signin/LoginViewControllerBase.h"
#include "signin/lock/DayLoginVCDelegate.h"

// The once-a-day password sign-in over a lock screen: the typed password is checked by the server
// (also while connected), then kept, the day recorded and the lock's own sign-in restored in the
// login manager. The fifth refused password gives up.
class DayLoginViewController : public LoginViewControllerBase {
  public:
    std::weak_ptr<DayLoginVCDelegate> __delegate;
    // The identifier of the person whose lock the screen opens, shown and not to be changed; none
    // lets any identifier be typed.
    std::optional<std::string> lockedUserId;
    std::shared_ptr<ui::View> pwEditBackView;
    std::shared_ptr<SecureKeypadField> pwEditText;
    std::shared_ptr<ui::ImageView> pwImageView;
    std::vector<std::uint8_t> secureKey;
    static constexpr int maxFailCount = 5;
    int curFailCount = 0;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    virtual void checkSession();
    virtual void startDayLogin();
    virtual void completeDayLogin();
    void login();

    void hideKeyboard() override;
    void keyboardShown(const ui::Notification& notification) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    bool secureKeypadFieldShouldReturn(SecureKeypadField& field) override;
    void secureKeypadFieldWillBeginEditing(SecureKeypadField& field) override;

    void onLoginSuccess() override;
    void onLoginPosition(const entity::ModelList<RP_Login_AdditionalPosition_R>&) override {}
    void onLoginFailed(const std::optional<std::string>& message,
                       const std::optional<std::string>& responseCode) override;
    void onLoginFailedFromChangedPwd() override {}
    void onLoginFailedWithErrorCode(std::int32_t code) override;
    void onLoginMaintenanceWithMsg(const std::optional<std::string>& message,
                                   const std::optional<std::string>& responseCode) override;
};
