#pragma once

#include <memory>
#include <string>

#include "core/AuthDelegates.h"
#include "core/LockScreen.h"
#include "frameworks/communication/LoginScreenDelegate.h"
#include "frameworks/securekeypad/SecureKeypadFieldDelegate.h"
#include "ui/base/BaseVC.h"

class SecureKeypadField;

namespace ui {
class Button;
class Label;
class TextField;
}  // namespace ui

// The newer sign-in screen in its least form: an id field, a password typed on the secure keypad
// (only its cipher data reaches the login manager) and a sign-in button; a user with several posts
// chooses one. It dismisses itself when the sign-in succeeded and tells its login delegate.
class LoginVC : public BaseVC,
                public SignInScreen,
                public LoginScreenDelegate,
                public SecureKeypadFieldDelegate {
  public:
    std::weak_ptr<LoginViewDelegate> loginDelegate;

    std::shared_ptr<ui::TextField> idField;
    std::shared_ptr<SecureKeypadField> pwField;
    std::shared_ptr<ui::Button> loginButton;
    // What went wrong with the last try; empty otherwise.
    std::shared_ptr<ui::Label> messageLabel;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // The button's action.
    void onClickLogin();

    void onLoginSuccess() override;
    void onCheckLoginSuccess() override;
    void onLoginPosition(const entity::ModelList<RP_Login_AdditionalPosition_R>& positions) override;
    void onLoginFailed(const std::optional<std::string>& message,
                       const std::optional<std::string>& responseCode) override;
    void onLoginFailedFromChangedPwd() override;
    void onLoginFailedWithErrorCode(std::int32_t code) override;
    void onLoginMaintenanceWithMsg(const std::optional<std::string>& message,
                                   const std::optional<std::string>& responseCode) override;

    bool secureKeypadFieldShouldReturn(SecureKeypadField& field) override;

  private:
    void showMessage(const std::string& text);
    void finish();
    std::string cipher_;
};

// Registers the sign-in screen with the core's screen factory; the program's start calls it once.
void registerSignInScreen();
