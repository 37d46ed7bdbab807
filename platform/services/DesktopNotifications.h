#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// Notifications on the desktop's notification service (org.freedesktop.Notifications on the session
// bus that DBUS_SESSION_BUS_ADDRESS names), through libnotify. libnotify and its GLib main context
// live on a thread of their own; what the person does with a notification (a click on it, one of
// its action buttons) comes back on the main queue. Main thread otherwise.
class DesktopNotifications {
  public:
    struct Action {
        std::string identifier;
        std::string title;
    };
    struct Shown {
        std::string identifier;  // the notification request's; one shown again is replaced
        std::string title;
        std::string body;
        std::vector<Action> actions;  // buttons besides the click on the notification itself
        bool expires = true;          // false: it stays until the person acts on it
    };
    // The request's identifier and the action: NotificationResponse::defaultActionIdentifier for a
    // click on the notification itself.
    using ActionHandler = std::function<void(const std::string& identifier, const std::string& action)>;

    // Connects as `applicationName`; none when no service answers on the session bus.
    static std::shared_ptr<DesktopNotifications> connect(const std::string& applicationName,
                                                         ActionHandler handler);
    ~DesktopNotifications();
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    // Hands the notification to the service; false when it was not taken.
    bool show(const Shown& shown);
    // The service as it names itself.
    const std::string& serverName() const;

    struct Worker;

  private:
    explicit DesktopNotifications(std::unique_ptr<Worker> worker);
    std::unique_ptr<Worker> worker_;
};

// The desktop's service, looked for again while none has answered: one that starts after the
// program (a desktop session still coming up) is used from the next notification on. Looks at
// most once every `lookAgainAfter` seconds of the main run loop's clock, so a desktop without a
// service costs one failed look per interval, not one per notification.
class DesktopNotificationsFinder {
  public:
    static constexpr double lookAgainAfter = 5;

    // Looks at once.
    DesktopNotificationsFinder(std::string applicationName, DesktopNotifications::ActionHandler handler);

    // What was found; none while no service has answered.
    const std::shared_ptr<DesktopNotifications>& connection() const { return connection_; }
    // The connection, after looking again where there is none and the last look is long enough ago.
    const std::shared_ptr<DesktopNotifications>& find();

  private:
    void look();

    std::string applicationName_;
    DesktopNotifications::ActionHandler handler_;
    std::shared_ptr<DesktopNotifications> connection_;
    double lastLook_ = 0;
};

}  // namespace ui
