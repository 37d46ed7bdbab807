#pragma once

#include <memory>

#include "signin/LoginViewControllerBase.h"

// An older password sign-in without the secure keypad: id, password, telephone and birth date in
// text fields, Return leading from one to the next; a user with several posts picks one.
class LoginViewController2 : public LoginViewControllerBase {
  public:
    std::shared_ptr<InsetTextField> pwEditText;
    std::shared_ptr<ui::ImageView> pwImageView;
    std::shared_ptr<InsetTextField> telEditText;
    std::shared_ptr<ui::ImageView> telImageView;
    std::shared_ptr<InsetTextField> birthEditText;
    std::shared_ptr<ui::ImageView> birthImageView;

    void viewDidLoad() override;
    void login();
    void hideKeyboard() override;
    virtual void moveToNextField(ui::TextField& field);

    bool textFieldShouldReturn(ui::TextField& field) override;
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                       const std::string& replacement) override;
};
