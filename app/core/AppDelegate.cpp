#include "core/AppDelegate.h"

#include "core/LockScreen.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Window.h"
#include "ui/popup/LoadingView.h"

AppDelegate::~AppDelegate() = default;

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    return std::dynamic_pointer_cast<AppDelegate>(ui::Application::shared()->delegate());
}

bool AppDelegate::isLockScreenShown() const {
    if (!window)
        return false;
    auto root = window->rootViewController();
    if (dynamic_cast<const SignInScreen*>(root.get()))
        ui::log("LoginVC!!!!!!!!!!!!!!! 떠있음");
    return dynamic_cast<const LockScreen*>(root.get()) != nullptr;
}
