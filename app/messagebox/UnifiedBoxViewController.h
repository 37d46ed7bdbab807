#pragma once

#include "core/MenuBaseViewController.h"

// The older generation's storage box. Until its screen is built it shows only its title bar with the menu
// button.
class UnifiedBoxViewController : public MenuBaseViewController {
  public:
    // Makes core open this screen.
    static void registerFactory();

    UnifiedBoxViewController();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    std::shared_ptr<ui::View> titleBar;
    std::shared_ptr<ui::Button> menuButton;
};
