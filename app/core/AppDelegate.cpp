/*
 * Gives every screen static access to the window, data manager and login manager through the
 * shared application's delegate, each empty when that delegate is not an AppDelegate. It also
 * holds the once-a-run alert about unkept secrets until the start screen can show it.
 */
#include "core/AppDelegate.h"

#include "core/LocalizedMessage.h"
#include "core/LockScreen.h"
#include "core/StartViewController.h"
#include "core/_App.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/Window.h"
#include "ui/popup/CommonDialog.h"
#include "ui/popup/LoadingView.h"

AppDelegate::~AppDelegate() = default;

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    // A delegate of another type gives none, which each accessor below passes on.
    return std::dynamic_pointer_cast<AppDelegate>(ui::Application::shared()->delegate());
}

std::shared_ptr<DataManager> AppDelegate::sharedDataManager() {
    auto delegate = shared();
    return delegate ? delegate->dataManager : nullptr;
}

std::shared_ptr<LoginManager> AppDelegate::sharedLoginManager() {
    auto delegate = shared();
    return delegate ? delegate->loginManager : nullptr;
}

std::optional<std::string> AppDelegate::signedInUserId() {
    auto loginManager = sharedLoginManager();
    return loginManager ? loginManager->getUserId() : std::nullopt;
}

bool AppDelegate::isSignedInAndActive() {
    auto loginManager = sharedLoginManager();
    return loginManager && loginManager->isLogined() && !_App::shared().isBackground;
}

std::shared_ptr<ui::Window> AppDelegate::sharedWindow() {
    auto delegate = shared();
    return delegate ? delegate->window : nullptr;
}

bool AppDelegate::isLockScreenShown() const {
    if (!window)
        return false;
    auto root = window->rootViewController();
    // Only logs when the sign-in screen is root; the answer depends on LockScreen alone.
    if (dynamic_cast<const SignInScreen*>(root.get()))
        ui::log("LoginVC!!!!!!!!!!!!!!! 떠있음");
    return dynamic_cast<const LockScreen*>(root.get()) != nullptr;
}

void AppDelegate::secretNotKept() {
    // Only one time per run, even while the alert still waits.
    if (secretsNotKeptTold)
        return;
    secretsNotKeptTold = true;
    secretsNotKeptDue = true;
    tellSecretsNotKept();
}

void AppDelegate::tellSecretsNotKept() {
    // Stays due when the start navigation is not the root, not yet in a window, or presents
    // something; a later call shows it then.
    if (!secretsNotKeptDue || !window || !rootVC || window->rootViewController() != rootVC ||
        !rootVC->view()->window() || rootVC->presentedViewController())
        return;
    // Cleared before showing so a second call cannot stack a second alert.
    secretsNotKeptDue = false;
    CommonDialog::showDialog(rootVC, nullptr, std::nullopt, localizedMessage("TOASTSECRETSNOTKEPT"),
                             localizedMessage("COMMON_OK"), std::nullopt, 0);
}

bool AppDelegate::signInBegun() const {
    return signInTyped || CommHandler::isTcpStarted();
}

void AppDelegate::beginsSignInWhenTyped(ui::Control& field) {
    field.addAction(
        [](ui::Control&, const ui::Event*) {
            // Looks up the delegate at each edit; nothing here clears the flag.
            if (auto app = shared())
                app->signInTyped = true;
        },
        ui::ControlEvent::editingChanged);
}
