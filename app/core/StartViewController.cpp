/*
 * Builds the window's root navigation stack. make() creates the controller and only then calls
 * showRoot(), because showRoot needs shared_from_this(), which cannot be used inside the
 * constructor. showRoot() uses _Server's isNew flag to choose between the older hub and a MainVC,
 * and passes itself as their sign-in delegate. openTopMenu() and viewDidAppear() then work on that
 * stack.
 */
#include "core/StartViewController.h"

#include "core/AppDelegate.h"
#include "core/MainVC.h"
#include "core/MenuBaseViewController.h"
#include "core/ScreenFactory.h"
#include "core/_Server.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/NavigationBar.h"

StartViewController::StartViewController() {
    setNavigationBarHidden(true);
    navigationBar()->setTranslucent(true);
}

std::shared_ptr<StartViewController> StartViewController::make() {
    auto controller = std::make_shared<StartViewController>();
    controller->showRoot();
    return controller;
}

void StartViewController::showRoot() {
    auto self = std::dynamic_pointer_cast<LoginViewDelegate>(shared_from_this());
    std::shared_ptr<ui::ViewController> root;
    if (!_Server::shared().isNew) {
        if (auto& hub = ScreenFactory::shared().olderHub)
            root = hub(self);
        else
            ui::log("StartViewController: no hub screen in this build; the newer main screen stands in");
    }
    // Reached both when isNew is set and when no older hub maker is registered, so the stack
    // always gets a root.
    if (!root) {
        auto main = std::make_shared<MainVC>();
        main->loginDelegate = self;
        root = main;
    }
    setViewControllers({root}, false);
}

void StartViewController::openTopMenu() {
    if (viewControllers().empty())
        return;
    auto top = std::dynamic_pointer_cast<MenuBaseViewController>(viewControllers().back());
    // Only a top screen that asks for it opens its menu, without animation; other screens and
    // non-menu controllers are left alone.
    if (top && top->opensMenuAfterUnlock)
        top->openMenu(false);
}

void StartViewController::viewDidAppear(bool animated) {
    NavigationController::viewDidAppear(animated);
    // Once the screen that went down has let go of this one.
    ui::RunLoop::main().async([] {
        // The delegate may be gone by the time this block runs; then nothing is told.
        if (auto app = AppDelegate::shared())
            app->tellSecretsNotKept();
    });
}
