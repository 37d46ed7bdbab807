#pragma once

#include <memory>

#include "core/AuthDelegates.h"
#include "platform/uikit/NavigationController.h"

// The window's root whenever no lock screen or launch cover is shown: a navigation controller
// whose stack starts with the main screen of the screen generation in force.
class StartViewController : public ui::NavigationController, public LoginViewDelegate {
  public:
    // Made with its main screen (the bar hidden); what the launch, the sign-out and the password
    // check use.
    static std::shared_ptr<StartViewController> make();

    StartViewController();

    // Replaces the stack by a new main screen of the generation in force.
    virtual void showRoot();
    // After an unlock: the older main screens on top open their slide-out menu.
    virtual void openTopMenu();

    // Says what the sign-in could not keep, once nothing stands over this screen.
    void viewDidAppear(bool animated) override;

    void onLoginFinished() override {}
    void onChangeScreenGeneration() override { showRoot(); }
};
