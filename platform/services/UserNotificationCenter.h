#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Timer.h"
#include "platform/services/UserNotification.h"
#include "platform/services/UserNotificationCenterDelegate.h"

namespace ui {

enum class NotificationAuthorizationStatus { notDetermined = 0, denied = 1, authorized = 2 };

// Local notifications of the application, on the main thread. A request's time-interval trigger is a
// timer of the main run loop (so the virtual clock fires it in tests). At delivery an active
// application's delegate decides how it is shown; an inactive application shows it with every
// option it was granted. Shown means: handed to the presenter (the host; by default one console
// line through ui::log), a sound recorded, the application's badge set from the content. Completions of this
// class run later on the main queue.
class UserNotificationCenter {
  public:
    using Presenter = std::function<void(const UserNotification&)>;

    static UserNotificationCenter& current();

    std::shared_ptr<UserNotificationCenterDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // --- permission
    // The first request asks the user (on the desktop the answer is a setting, granted by default);
    // later ones answer with the stored decision.
    void requestAuthorization(unsigned options,
                              std::function<void(bool granted, std::optional<NotificationError>)> completion);
    NotificationAuthorizationStatus authorizationStatus() const { return status_; }
    // The options granted (0 until granted).
    unsigned grantedOptions() const { return granted_; }
    // Settings: what the user answers when asked, and the stored decision itself.
    void setAuthorizationAnswer(bool grant) { answer_ = grant; }
    void setAuthorizationStatus(NotificationAuthorizationStatus status, unsigned options = 7);

    // --- categories
    void setNotificationCategories(std::vector<NotificationCategory> categories);
    const std::vector<NotificationCategory>& notificationCategories() const { return categories_; }

    // --- requests
    // A request with the identifier of a pending one replaces it (its trigger starts again).
    void addNotificationRequest(NotificationRequest request,
                                std::function<void(std::optional<NotificationError>)> completion = {});
    // In the order they were added.
    std::vector<NotificationRequest> pendingNotificationRequests() const;
    void getPendingNotificationRequests(
        std::function<void(std::vector<NotificationRequest>)> completion) const;
    void removePendingNotificationRequests(const std::vector<std::string>& identifiers);
    void removeAllPendingNotificationRequests();

    // --- delivered notifications, oldest first
    std::vector<UserNotification> deliveredNotifications() const;
    void removeDeliveredNotifications(const std::vector<std::string>& identifiers);
    void removeAllDeliveredNotifications();

    // The user acts on a delivered notification (a click on the desktop, a test): it leaves the
    // delivered list and the delegate receives the response. A click on the notification itself, and
    // an action of its category that opens the application, first bring the application to the
    // front. False when no delivered notification has the identifier.
    bool respond(const std::string& identifier,
                 const std::string& actionIdentifier = NotificationResponse::defaultActionIdentifier);

    // --- badge: the application object's icon badge number, so there is one value
    int badgeCount() const;
    void setBadgeCount(int count);

    // --- desktop
    // Whether the application is active (the application object keeps it up to date).
    void setApplicationActive(bool active) { active_ = active; }
    bool isApplicationActive() const { return active_; }
    // How a shown notification reaches the user; empty restores the console line.
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

    // Tests: drops requests, timers, delivered notifications, categories, delegate and settings, and
    // clears the badge.
    void reset();

  private:
    struct Pending {
        NotificationRequest request;
        std::shared_ptr<Timer> timer;
    };

    bool opensApplication(const NotificationResponse& response) const;
    void schedule(Pending& pending);
    void fire(const std::string& identifier);
    void deliver(const NotificationRequest& request);
    void show(const UserNotification& notification, unsigned options);

    std::weak_ptr<UserNotificationCenterDelegate> delegate_;
    NotificationAuthorizationStatus status_ = NotificationAuthorizationStatus::notDetermined;
    unsigned granted_ = 0;
    bool answer_ = true;
    std::vector<NotificationCategory> categories_;
    std::vector<Pending> pending_;
    std::vector<UserNotification> delivered_;
    bool active_ = true;
    Presenter presenter_;
    // Guards the timers' callbacks against a reset centre.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

}  // namespace ui
