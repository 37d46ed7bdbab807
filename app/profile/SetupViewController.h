#pragma once

#include "core/MenuBaseViewController.h"

// The older generation's settings. Until its screen is built it shows only its title bar with the menu
// button.
class SetupViewController : public MenuBaseViewController {
  public:
    // Makes core open this screen.
    static void registerFactory();

    SetupViewController();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    std::shared_ptr<ui::View> titleBar;
    std::shared_ptr<ui::Button> menuButton;
};
