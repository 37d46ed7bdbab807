#pragma once

#include <memory>
#include <string>

#include "core/AppDelegate.h"
#include "platform/services/UserNotificationCenter.h"

namespace apptest {

// A new-chat notification for the room, delivered to the desktop as the push listeners deliver one
// and clicked by the person; the delegate opens what it names. False when none was delivered.
inline bool clickChatNotification(const std::shared_ptr<AppDelegate>& delegate, const std::string& roomId) {
    auto alert = std::make_shared<ui::Dictionary>();
    (*alert)["loc-key"] = "RP1";
    (*alert)["loc-args"] = ui::Value::List{ui::Value("김민수")};
    auto aps = std::make_shared<ui::Dictionary>();
    (*aps)["alert"] = alert;
    ui::NotificationRequest request;
    request.identifier = "chat " + roomId;
    request.content.body = "김민수";
    request.content.userInfo = {{"aps", aps}, {"roomId", roomId}};
    auto& center = ui::UserNotificationCenter::current();
    center.setAuthorizationStatus(ui::NotificationAuthorizationStatus::authorized);
    center.setDelegate(delegate);
    center.addNotificationRequest(request);
    return center.respond(request.identifier);
}

}  // namespace apptest
