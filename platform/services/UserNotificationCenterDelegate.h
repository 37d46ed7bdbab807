#pragma once

#include <functional>

#include "platform/services/UserNotification.h"

namespace ui {

class UserNotificationCenter;

// What the notification centre asks of the application. The completions must be called.
class UserNotificationCenterDelegate {
  public:
    virtual ~UserNotificationCenterDelegate() = default;

    // A notification arrives while the application is active; the completion says how to show it
    // (NotificationOption bits; 0 shows nothing). The default shows nothing.
    virtual void willPresentNotification(UserNotificationCenter& center, const UserNotification& notification,
                                         std::function<void(unsigned options)> completion) {
        completion(0);
    }
    // The user acted on a notification (a tap, an action button, a dismissal).
    virtual void didReceiveNotificationResponse(UserNotificationCenter& center,
                                                const NotificationResponse& response,
                                                std::function<void()> completion) {
        completion();
    }
};

}  // namespace ui
