#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/AuthDelegates.h"
#include "frameworks/communication/LoginScreenDelegate.h"
#include "frameworks/securekeypad/SecureKeypadFieldDelegate.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "signin/PositionLoginScreen.h"
#include "ui/base/ScrollBaseViewController.h"
#include "ui/popup/CommonActionSheetViewController.h"

class InsetTextField;
class SecureKeypadField;
class SelectPositionView;

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// What the older password sign-in screens share: the form's pieces on the scroll base, the sign-in
// hand-over, the lock-type sheet and the lock set-up it leads to, the position chooser and the
// position sign-in, the outcome answers and keeping a secure field above its keypad.
class LoginViewControllerBase : public ScrollBaseViewController,
                                public LoginScreenDelegate,
                                public ui::TextFieldDelegate,
                                public SecureKeypadFieldDelegate,
                                public CommonActionSheetViewControllerDelegate,
                                public PinViewControllerDelegate,
                                public PatternViewControllerDelegate,
                                public FingerPrintViewControllerDelegate,
                                public PositionLoginScreen {
  public:
    std::weak_ptr<LoginViewDelegate> loginDelegate;
    std::shared_ptr<ui::ImageView> logoImage;
    std::shared_ptr<InsetTextField> idEditText;
    std::shared_ptr<ui::ImageView> idImageView;
    std::shared_ptr<ui::Button> loginButton;
    std::shared_ptr<ui::Label> copyRightTextView;
    // The chooser on the form while one is open.
    std::weak_ptr<SelectPositionView> positionChooser;

    static constexpr const char* noticeText = "Copyright © Kavro Corp. All rights reserved.";
    static constexpr double fieldHeight = 35;

    // Signs in as the post (from the chooser).
    void loginWithPosition(const RP_Login_AdditionalPosition_R& position) override;
    virtual void showLockTypeSheet();
    virtual void presentSimpleLoginSetup(int type);
    virtual void showPositionChooser(const entity::ModelList<RP_Login_AdditionalPosition_R>& positions);

    // Defaults the variant screens share.
    void onLoginSuccess() override;
    void onCheckLoginSuccess() override {}
    void onLoginPosition(const entity::ModelList<RP_Login_AdditionalPosition_R>& positions) override;
    void onLoginFailed(const std::optional<std::string>& message,
                       const std::optional<std::string>& responseCode) override;
    void onLoginFailedFromChangedPwd() override;
    void onLoginFailedWithErrorCode(std::int32_t code) override;
    void onLoginMaintenanceWithMsg(const std::optional<std::string>& message,
                                   const std::optional<std::string>& responseCode) override;

    void viewWillAppear(bool animated) override;
    void onSelectAction(int code) override;
    // The lock screen has dismissed itself.
    void onAuthSuccess() override;
    // Signs out; the first older screen offers the sheet again instead.
    void onAuthCancel() override;

    // Refuses a birth-date edit past 8 characters or outside the text.
    static bool birthDateEditAllowed(const std::string& text, ui::TextRange range,
                                     const std::string& replacement);

    // The changed-password alert's message on the older screens.
    static constexpr const char* changedPasswordMessage =
        "비빌번호가 변경되었습니다. 변경된 비밀번호로 재로그인 부탁드립니다.";

  protected:
    // Helvetica 14 field with a 40-point inset for its icon.
    std::shared_ptr<InsetTextField> addTextField(double top, const std::string& placeholderKey);
    std::shared_ptr<ui::ImageView> addImage(const std::string& name, double width, double height, double top,
                                            double left, bool centred);
    std::shared_ptr<ui::View> addWhiteBack(double top);
    std::shared_ptr<ui::Button> addLoginButton(double top);
    std::shared_ptr<ui::Label> addNotice();
    // A secure field on the form: left 60, right 30, the hint in Helvetica 14.
    std::shared_ptr<SecureKeypadField> addSecureField(double top, const std::string& hintKey, int keypadType,
                                                      int maxLength, int minLength,
                                                      const std::string& completionLabel,
                                                      const std::vector<std::uint8_t>& key);
    // The tap that hides the keyboard, the views whose taps keep it, and the scroll height.
    void finishForm(const std::vector<std::shared_ptr<ui::View>>& keepKeyboard);
    // The login manager gets the inputs of a password sign-in; the overlay and the sign-in start.
    void startPasswordSignIn(const std::string& userId, const std::string& password,
                             const std::optional<std::string>& phone, const std::optional<std::string>& birth,
                             bool checkLogin = false);
    void showWarning(const std::string& key);
    // The screen layout loses `keypadHeight` and the field's lower edge is scrolled into view.
    void scrollToField(const ui::View& field, double keypadHeight);
    void restoreScreenLayout(bool relayout);
    // Ends the screen after a finished lock registration or re-check. After a registration the lock
    // screen has already played its own dismissal: the sign-in goes at once, never shown between it
    // and the main screen.
    void finishAndReport(bool animated = true);

    bool secureKeypadFieldShouldReturn(SecureKeypadField& field) override { return true; }
    // A secure keypad came up: the form shortens by its height and scrolls the field into view.
    void secureKeypadFieldDidBeginEditing(SecureKeypadField& field) override;
    void secureKeypadFieldWillEndEditing(SecureKeypadField& field) override;
    // Whether the form is laid out again when a keypad goes.
    virtual bool relayoutAfterKeypad() const { return true; }
    // The window's half height less 40: the form's reference line on the taller older forms.
    static double referenceHeight();
    // The pattern of "login_bg.png".
    static ui::Color patternBackground();
};
