#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/securekeypad/SecureKeypadViewControllerDelegate.h"
#include "signin/LoginViewControllerBase.h"

class SecureKeypadViewController;

// An older password sign-in whose password and phone number are typed on the full-screen secure
// keypad and opened on the device; id and birth date are text fields. The opened texts go to the
// login manager and are wiped right after.
class LoginViewController3 : public LoginViewControllerBase, public SecureKeypadViewControllerDelegate {
  public:
    std::shared_ptr<ui::View> pwEditBackView;
    std::shared_ptr<ui::Label> pwEditText;
    std::shared_ptr<ui::ImageView> pwImageView;
    std::shared_ptr<ui::View> telEditBackView;
    std::shared_ptr<ui::Label> telEditText;
    std::shared_ptr<ui::ImageView> telImageView;
    std::shared_ptr<InsetTextField> birthEditText;
    std::shared_ptr<ui::ImageView> birthImageView;
    // 1 the password keypad is up, 2 the phone keypad, 0 none; none before the first.
    std::optional<int> currentKeypadView;
    std::shared_ptr<SecureKeypadViewController> pwEditKeypadView;
    std::shared_ptr<SecureKeypadViewController> telEditKeypadView;
    std::optional<std::string> plainPw;
    std::optional<std::string> plainTel;
    std::optional<std::vector<std::uint8_t>> secureKey;
    std::optional<bool> isKeypadShowing;

    ~LoginViewController3() override;

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    void openPwVC();
    void openTelVC();
    void onLoginClick();
    void hideKeyboard() override;
    void secureInputFinish(int inputLength) override;

    bool textFieldShouldReturn(ui::TextField& field) override;
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                       const std::string& replacement) override;

    static ui::Color placeholderColor();

  private:
    std::shared_ptr<SecureKeypadViewController> makeKeypad();
    void openKeypad(int which);
    void showRow(ui::Label& row, const std::string& text, bool masked, const std::string& placeholderKey);
    void wipeSecrets();
};
