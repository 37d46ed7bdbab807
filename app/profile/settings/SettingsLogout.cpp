#include "profile/settings/SettingsLogout.h"

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/StartViewController.h"
#include "entity/EntityHandler.h"
#include "entity/models/SessionModels.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/uikit/Application.h"
#include "ui/popup/LoadingView.h"

std::optional<std::string> SettingsLogout::storedPushToken() {
    auto token = CommonFunc::getData(AppFunc::apnsPushKey);
    if (!token || token->empty())
        return std::nullopt;
    return token;
}

std::optional<std::string> SettingsLogout::mobileInfoBody(const std::string& deviceToken) {
    RP_SetUserMobileInfo_S body;
    body.setDeviceType(std::string("2"));
    body.setDeviceToken(deviceToken);
    return EntityHandler::forClass<RP_SetUserMobileInfo_S>().convertToJson(body);
}

void SettingsLogout::closeAllAndSuspend() {
    auto app = AppDelegate::shared();
    if (!app)
        return;
    if (app->loadingView) {
        app->loadingView->refCnt = 0;
        LoadingView::stopLoading();
    }
    app->dismissPresentedChains();
    if (app->rootVC)
        app->rootVC->popViewController(false);
    app->changeLockScreen();
    suspendApplication();
}

void SettingsLogout::suspendApplication() {
    if (const auto& application = ui::Application::shared())
        application->simulateEnterBackground();
}
