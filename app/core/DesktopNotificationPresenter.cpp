/*
 * Sends each delivered notification to the desktop's notification service when one is reachable,
 * and otherwise to the in-window banner. install builds the finder and gives the notification
 * centre a callback that presents through a weak pointer. present asks describe for the shown form
 * and falls back to PushNotiPresenter when the service is absent or refuses. Clicks on desktop
 * notifications and their buttons return as the notification centre's responses.
 */
#include "core/DesktopNotificationPresenter.h"

#include "core/APNSData.h"
#include "core/AppDelegate.h"
#include "core/LocalizedMessage.h"
#include "core/PushNotiPresenter.h"
#include "platform/foundation/Log.h"
#include "platform/services/UserNotificationCenter.h"

std::shared_ptr<DesktopNotificationPresenter> DesktopNotificationPresenter::install() {
    auto presenter = std::make_shared<DesktopNotificationPresenter>();
    presenter->desktop_ = std::make_unique<ui::DesktopNotificationsFinder>(
        localizedMessage("APPNAME"), [](const std::string& identifier, const std::string& action) {
            ui::UserNotificationCenter::current().respond(identifier, action);
        });
    if (presenter->onDesktop())
        ui::log("notifications: shown by " + presenter->desktop_->connection()->serverName());
    else
        ui::log("notifications: no desktop notification service; shown in the window");
    std::weak_ptr<DesktopNotificationPresenter> weak = presenter;
    // Held weakly, so the centre does not keep the presenter alive; once the presenter is gone,
    // notifications are no longer presented.
    ui::UserNotificationCenter::current().setPresenter([weak](const ui::UserNotification& notification) {
        if (auto self = weak.lock())
            self->present(notification);
    });
    return presenter;
}

ui::DesktopNotifications::Shown DesktopNotificationPresenter::describe(
    const ui::UserNotification& notification) {
    const auto& content = notification.request.content;
    ui::DesktopNotifications::Shown shown;
    shown.identifier = notification.request.identifier;
    // An empty title falls back to the application's name.
    shown.title = content.title.empty() ? localizedMessage("APPNAME") : content.title;
    shown.body = content.body;
    auto apns = AppDelegate::parseAPNS(content.userInfo);
    if (apns && apns->argKey == "RP5") {
        // The invitation's question, answered on the notification itself.
        shown.body += "\n" + localizedMessage("TEXTCHATROOMINVITATIONACCEPTQUESTION");
        shown.actions = {{AppDelegate::refuseInvitationActionId, localizedMessage("COMMON_NO")},
                         {AppDelegate::acceptInvitationActionId, localizedMessage("COMMON_YES")}};
        // The server asks once: an invitation gone from the desktop unanswered could never be
        // answered, so it waits for the person.
        shown.expires = false;
        return shown;
    }
    // Other notifications get the buttons of the registered category whose identifier matches the
    // content's category identifier. postLocalNotification sets that to the request identifier,
    // and no match gives no buttons.
    for (const auto& category : ui::UserNotificationCenter::current().notificationCategories())
        if (category.identifier == content.categoryIdentifier)
            for (const auto& action : category.actions)
                shown.actions.push_back({action.identifier, action.title});
    return shown;
}

// find() runs on every call, so a service that appears later is used from then on. A notification
// whose user info does not parse as push data is only logged.
void DesktopNotificationPresenter::present(const ui::UserNotification& notification) {
    // A service that started after the program takes this notification.
    if (auto desktop = desktop_ ? desktop_->find() : nullptr;
        desktop && desktop->show(describe(notification)))
        return;
    // In the window: the banner, whose tap opens what a click would.
    if (auto apns = AppDelegate::parseAPNS(notification.request.content.userInfo))
        PushNotiPresenter::showBanner(apns);
    else
        ui::log("notification " + notification.request.content.body);
}
