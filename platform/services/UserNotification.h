#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace ui {

// Bits of what a notification may do: asked for at authorisation, answered at presentation.
namespace NotificationOption {
constexpr unsigned badge = 1;
constexpr unsigned sound = 2;
constexpr unsigned alert = 4;
}  // namespace NotificationOption

// Bits of an action's options.
namespace NotificationActionOption {
constexpr unsigned authenticationRequired = 1;
constexpr unsigned destructive = 2;
constexpr unsigned foreground = 4;
}  // namespace NotificationActionOption

struct NotificationAction {
    std::string identifier;
    std::string title;
    unsigned options = 0;
    friend bool operator==(const NotificationAction&, const NotificationAction&) = default;
};

struct NotificationCategory {
    std::string identifier;
    std::vector<NotificationAction> actions;
    std::vector<std::string> intentIdentifiers;
    unsigned options = 0;
    friend bool operator==(const NotificationCategory&, const NotificationCategory&) = default;
};

// The default sound has no name; a named one is a sound file of the bundle.
struct NotificationSound {
    std::string name;
    static NotificationSound defaultSound() { return {}; }
    bool isDefault() const { return name.empty(); }
    friend bool operator==(const NotificationSound&, const NotificationSound&) = default;
};

struct NotificationContent {
    std::string title;
    std::string subtitle;
    std::string body;
    std::optional<int> badge;
    std::optional<NotificationSound> sound;
    Dictionary userInfo;
    std::string categoryIdentifier;
};

// Fires once (or every interval when repeating) the given seconds after the request is added.
struct TimeIntervalNotificationTrigger {
    double timeInterval = 0;
    bool repeats = false;
};

struct NotificationRequest {
    std::string identifier;
    NotificationContent content;
    // None: delivered at once.
    std::optional<TimeIntervalNotificationTrigger> trigger;
};

// A notification that was delivered: its request and when.
struct UserNotification {
    Date date{};
    NotificationRequest request;
};

struct NotificationResponse {
    // The plain tap on the notification, and dismissing it.
    static constexpr const char* defaultActionIdentifier = "DefaultAction";
    static constexpr const char* dismissActionIdentifier = "DismissAction";

    UserNotification notification;
    std::string actionIdentifier;
};

struct NotificationError {
    int code = 0;
    std::string localizedDescription;
};

}  // namespace ui
