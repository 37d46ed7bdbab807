#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "signin/LoginViewControllerBase.h"

// An older password sign-in with three inline secure fields (password, birth date, phone) opened
// on the device; Return leads from one to the next and the last signs in. The opened texts go to
// the login manager and are wiped right after.
class LoginViewController4 : public LoginViewControllerBase {
  public:
    std::shared_ptr<ui::View> pwEditBackView;
    std::shared_ptr<SecureKeypadField> pwEditText;
    std::shared_ptr<ui::ImageView> pwImageView;
    std::shared_ptr<ui::View> birthEditBackView;
    std::shared_ptr<SecureKeypadField> birthEditText;
    std::shared_ptr<ui::ImageView> birthImageView;
    std::shared_ptr<ui::View> telEditBackView;
    std::shared_ptr<SecureKeypadField> telEditText;
    std::shared_ptr<ui::ImageView> telImageView;
    std::optional<std::vector<std::uint8_t>> secureKey;

    void viewDidLoad() override;
    void onLoginClick();
    void hideKeyboard() override;
    void keyboardShown(const ui::Notification& notification) override;

    bool textFieldShouldReturn(ui::TextField& field) override;
    bool secureKeypadFieldShouldReturn(SecureKeypadField& field) override;
    void secureKeypadFieldWillBeginEditing(SecureKeypadField& field) override;
    bool relayoutAfterKeypad() const override { return false; }

  private:
    std::string opened(const SecureKeypadField& field) const;
};
