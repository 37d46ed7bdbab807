#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/AuthDelegates.h"
#include "core/LockScreen.h"
#include "frameworks/communication/LoginScreenDelegate.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "frameworks/securekeypad/SecureKeypadFieldDelegate.h"
#include "platform/uikit/TextField.h"
#include "signin/PositionLoginScreen.h"
#include "signin/password/LoginSelectVC.h"
#include "ui/base/BaseVC.h"

class SecureKeypadField;
class SelectPositionView;

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// The newer generation's password sign-in: an id and a password typed on the secure keypad go to
// the login manager, the application delegate signs in; after a password sign-in the user picks and
// sets up a local lock, and only then does the screen dismiss itself and tell its login delegate.
// A person with several posts chooses the one to sign in as in the position chooser laid over the
// form. Test builds also show the server and a switch to the older screens.
class LoginVC : public BaseVC,
                public SignInScreen,
                public ui::TextFieldDelegate,
                public SecureKeypadFieldDelegate,
                public TcpReceiverDelegate,
                public LoginScreenDelegate,
                public LoginSelectDelegate,
                public PinViewControllerDelegate,
                public PatternViewControllerDelegate,
                public FingerPrintViewControllerDelegate,
                public PositionLoginScreen {
  public:
    std::shared_ptr<ui::View> frame;
    std::shared_ptr<ui::TextField> id;
    std::shared_ptr<ui::View> pwView;
    std::shared_ptr<ui::Label> server;
    std::shared_ptr<ui::Button> change;
    std::shared_ptr<SecureKeypadField> pw;
    std::optional<std::vector<std::uint8_t>> secureKey;
    std::weak_ptr<LoginViewDelegate> loginDelegate;

    std::shared_ptr<ui::View> header;
    std::shared_ptr<ui::ImageView> logo;
    std::shared_ptr<ui::Button> loginButton;
    // The chooser on the form while one is open.
    std::weak_ptr<SelectPositionView> positionChooser;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

    virtual void setupSecureKeypad();
    virtual void login();
    void onClickChange();
    void dismissKeyboard();

    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    void secureKeypadFieldDidBeginEditing(SecureKeypadField& field) override;
    bool secureKeypadFieldShouldReturn(SecureKeypadField& field) override;
    void secureKeypadFieldTouched(SecureKeypadField& field) override;

    void onLoginSuccess() override;
    void onCheckLoginSuccess() override;
    void onLoginPosition(const entity::ModelList<RP_Login_AdditionalPosition_R>& positions) override;
    void onLoginFailed(const std::optional<std::string>& message,
                       const std::optional<std::string>& responseCode) override;
    void onLoginFailedFromChangedPwd() override;
    void onLoginFailedWithErrorCode(std::int32_t code) override;
    void onLoginMaintenanceWithMsg(const std::optional<std::string>& message,
                                   const std::optional<std::string>& responseCode) override;

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

    // Signs in as the post chosen in the chooser.
    void loginWithPosition(const RP_Login_AdditionalPosition_R& position) override;

    void onSelectLoginType(int type) override;
    void onAuthSuccess() override;
    void onAuthCancel() override;

    void presentLoginSelect();
    void presentSimpleLoginSetup(int type);

    // The changed-password alert's message.
    static constexpr const char* changedPasswordMessage =
        "비밀번호가 변경되었습니다. 변경된 비밀번호로 재로그인 부탁드립니다.";

  private:
    void finishSignIn();
    // Dismisses the screen, then tells the presenter the sign-in has finished.
    void finishAndReport(bool animated);
};

// Registers the sign-in screen with the core's screen factory; the program's start calls it once.
void registerSignInScreen();
