#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "signin/LoginViewControllerBase.h"

// The older generation's password sign-in: the id in a text field, the password on the inline
// secure keypad; after a password sign-in the user registers a local lock before the screen ends.
// While the server asks for a password re-check the saved id is fixed and the sign-in is a check.
class LoginViewController : public LoginViewControllerBase {
  public:
    std::shared_ptr<ui::View> pwEditBackView;
    std::shared_ptr<SecureKeypadField> pwEditText;
    std::shared_ptr<ui::ImageView> pwImageView;
    // Only in test builds.
    std::shared_ptr<ui::Button> newButton;
    std::vector<std::uint8_t> secureKey;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void onLoginClick();
    void onNewClick();
    void hideKeyboard() override;
    void keyboardShown(const ui::Notification& notification) override;

    bool textFieldShouldReturn(ui::TextField& field) override;
    // Return (or the keypad's Enter) at a keyboard signs in from the password field, as the button
    // does; the on-screen keypad's own completion key does not.
    std::vector<ui::KeyCommand> keyCommands() override;
    void secureKeypadFieldWillBeginEditing(SecureKeypadField& field) override;

    void onLoginSuccess() override;
    void onCheckLoginSuccess() override;
    void onLoginFailed(const std::optional<std::string>& message,
                       const std::optional<std::string>& responseCode) override;
    // The sheet again: the user may choose another lock.
    void onAuthCancel() override;

  private:
    void keepPassword();
};
