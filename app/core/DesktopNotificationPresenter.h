#pragma once

#include <memory>
#include <string>

#include "platform/services/DesktopNotifications.h"
#include "platform/services/UserNotification.h"

// Where the application's delivered notifications reach the person: the desktop's notification
// service, with the application's name as title and, for an invitation, its answers as buttons;
// where no service answers (or one refuses a notification), the in-window banner. A click on a
// desktop notification or one of its buttons comes back as the notification centre's response.
class DesktopNotificationPresenter : public std::enable_shared_from_this<DesktopNotificationPresenter> {
  public:
    // Looks for the desktop's service (none yet: the banner, until one answers) and becomes the
    // notification centre's presenter.
    static std::shared_ptr<DesktopNotificationPresenter> install();

    // What the desktop shows for the notification.
    static ui::DesktopNotifications::Shown describe(const ui::UserNotification& notification);
    void present(const ui::UserNotification& notification);
    bool onDesktop() const { return desktop_ && desktop_->connection(); }

  private:
    std::unique_ptr<ui::DesktopNotificationsFinder> desktop_;
};
