/*
 * Carries out the sign-out helpers declared in the header: it reads the stored push token, builds
 * the device-registration body and closes the screens before the delegate signs out.
 */
#include "profile/settings/SettingsLogout.h"

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "entity/EntityHandler.h"
#include "entity/models/SessionModels.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "ui/popup/LoadingView.h"

std::optional<std::string> SettingsLogout::storedPushToken() {
    auto token = CommonFunc::getData(AppFunc::apnsPushKey);
    // An empty stored value counts as no token.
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

void SettingsLogout::closeAllAndSignOut() {
    auto app = AppDelegate::shared();
    // Without an application delegate nothing is closed and no sign-out happens.
    if (!app)
        return;
    if (app->loadingView) {
        app->loadingView->refCnt = 0;
        LoadingView::stopLoading();
    }
    app->dismissPresentedChains();
    app->onLogout();
}
