#pragma once

#include <memory>

#include "ui/base/BaseVC.h"

namespace ui {
class Button;
}

// How the lock-type choice reports: 0 PIN, 1 pattern, 2 biometrics (the stored lock types).
class LoginSelectDelegate {
  public:
    virtual ~LoginSelectDelegate() = default;
    virtual void onSelectLoginType(int type) = 0;
};

// The newer screen on which the user picks the kind of local lock; it only reports the choice.
class LoginSelectVC : public BaseVC {
  public:
    std::shared_ptr<ui::View> frame;
    std::shared_ptr<ui::View> bio;
    // The presenter, held while the screen lives.
    std::shared_ptr<LoginSelectDelegate> delegate;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    virtual void selectPin();
    virtual void selectPattern();
    virtual void selectBio();

    // The three choices of the screen.
    std::shared_ptr<ui::Button> pinChoice;
    std::shared_ptr<ui::Button> patternChoice;
    std::shared_ptr<ui::Button> bioChoice;

  private:
    void selectLoginType(int type);
};
