#pragma once

#include "core/AuthDelegates.h"
#include "core/HubScreen.h"
#include "core/MenuBaseViewController.h"

// The older generation's paged hub, the root of the start navigation when the newer screens are off. Until
// its screen is built it shows only its title bar with the menu button.
class CommunicationViewController : public MenuBaseViewController,
                                    public HubScreen,
                                    public LoginViewDelegate {
  public:
    // Makes core open this screen.
    static void registerFactory();

    CommunicationViewController();
    std::weak_ptr<LoginViewDelegate> loginDelegate;

    using MenuBaseViewController::openMenu;
    // After an unlock: the menu without animation.
    void openMenu() override { openMenu(false); }
    void requestCreateChatRoom(const Users&, const Users&, const Users&) override {}
    void addBuddies(const std::string&, const std::string&) override {}
    void presentSendMessage(const Users&, const Users&) override {}

    void onLoginFinished() override;
    void onChangeScreenGeneration() override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    std::shared_ptr<ui::View> titleBar;
    std::shared_ptr<ui::Button> menuButton;
};
