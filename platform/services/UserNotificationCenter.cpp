/*
 * Keeps the notification state of one centre on the main thread: the authorisation decision and
 * granted option bits, the categories, the pending requests with their run-loop timers, and the
 * delivered list. A request goes from addNotificationRequest through schedule and fire to deliver
 * and show, or straight to deliver when it has no trigger. deliver drops it unless the centre is
 * authorised, and show records it only when the alert bit survives masking. respond takes a
 * delivered notification back out and hands it to the delegate. reset swaps the generation token,
 * so callbacks captured before it find it expired.
 */
#include "platform/services/UserNotificationCenter.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ServiceLog.h"
#include "platform/uikit/Application.h"

namespace ui {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

UserNotificationCenter& UserNotificationCenter::current() {
    static auto* instance = new UserNotificationCenter;
    return *instance;
}

// Only a status still notDetermined is decided, from the answer setting; later calls keep the
// stored decision and ignore new options. After an alert-only grant (4), asking for sound (2)
// leaves the granted bits at 4.
void UserNotificationCenter::requestAuthorization(
    unsigned options, std::function<void(bool, std::optional<NotificationError>)> completion) {
    ServiceLog::record("notifications", "requestAuthorization", std::to_string(options));
    if (status_ == NotificationAuthorizationStatus::notDetermined) {
        setAuthorizationStatus(
            answer_ ? NotificationAuthorizationStatus::authorized : NotificationAuthorizationStatus::denied,
            options);
    }
    bool granted = status_ == NotificationAuthorizationStatus::authorized;
    if (completion) {
        // The completion is queued on the main run loop, so it runs after this call returns, and
        // it never carries an error.
        RunLoop::main().async(
            [completion = std::move(completion), granted] { completion(granted, std::nullopt); });
    }
}

// Granted bits are kept only for authorized; denied and notDetermined clear them. The header's
// default of 7 is badge, sound and alert (1+2+4).
void UserNotificationCenter::setAuthorizationStatus(NotificationAuthorizationStatus status,
                                                    unsigned options) {
    status_ = status;
    granted_ = status == NotificationAuthorizationStatus::authorized ? options : 0;
}

// Only the identifiers are logged, joined with commas, e.g. "reply,snooze"; the new list replaces
// the old one whole.
void UserNotificationCenter::setNotificationCategories(std::vector<NotificationCategory> categories) {
    std::string names;
    for (const auto& category : categories) {
        names += (names.empty() ? "" : ",") + category.identifier;
    }
    ServiceLog::record("notifications", "setCategories", names);
    categories_ = std::move(categories);
}

// The replaced request's timer is invalidated so its old trigger cannot deliver a second time; the
// new request starts its interval from now.
void UserNotificationCenter::addNotificationRequest(
    NotificationRequest request, std::function<void(std::optional<NotificationError>)> completion) {
    ServiceLog::record("notifications", "add", request.identifier);
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const Pending& p) { return p.request.identifier == request.identifier; });
    if (it != pending_.end()) {
        if (it->timer) {
            it->timer->invalidate();
        }
        pending_.erase(it);
    }
    // The completion is queued before delivery, but a request without a trigger is delivered
    // synchronously, so it has already been shown when the completion runs.
    if (completion) {
        RunLoop::main().async([completion = std::move(completion)] { completion(std::nullopt); });
    }
    // A request without a trigger never enters pending_.
    if (!request.trigger) {
        deliver(request);
        return;
    }
    pending_.push_back({std::move(request), nullptr});
    schedule(pending_.back());
}

// Negative intervals are clamped to zero. The callback captures the identifier, not the Pending
// reference, because a later push_back or erase on pending_ can move or drop that element. The
// timer is tied to the current generation token, which reset replaces.
void UserNotificationCenter::schedule(Pending& pending) {
    const auto& trigger = *pending.request.trigger;
    std::string identifier = pending.request.identifier;
    pending.timer =
        RunLoop::main().schedule(std::max(trigger.timeInterval, 0.0), std::weak_ptr<const void>(generation_),
                                 trigger.repeats, [this, identifier](Timer& timer) {
                                     (void)timer;
                                     fire(identifier);
                                 });
}

// A timer whose request was removed finds nothing and does nothing. The request is copied before
// erase invalidates the iterator; a repeating request stays pending and fires again each interval.
void UserNotificationCenter::fire(const std::string& identifier) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const Pending& p) { return p.request.identifier == identifier; });
    if (it == pending_.end()) {
        return;
    }
    NotificationRequest request = it->request;
    if (!request.trigger->repeats) {
        pending_.erase(it);
    }
    deliver(request);
}

void UserNotificationCenter::deliver(const NotificationRequest& request) {
    // An unauthorised delivery is logged and dropped, not kept for later.
    if (status_ != NotificationAuthorizationStatus::authorized) {
        ServiceLog::record("notifications", "notAuthorized", request.identifier);
        return;
    }
    UserNotification notification{now(), request};
    ServiceLog::record("notifications", "deliver", request.identifier);
    auto delegate = delegate_.lock();
    if (!active_ || !delegate) {
        // An inactive application's notification goes to the desktop as granted; an active one
        // without a delegate shows nothing, as on the phone.
        show(notification, active_ ? 0 : granted_);
        return;
    }
    // The delegate's choice is masked by the granted bits: asking for 7 with only alert (4)
    // granted shows just the alert. The completion may run later; after a reset the token has
    // expired and nothing is shown.
    std::weak_ptr<int> alive = generation_;
    delegate->willPresentNotification(*this, notification, [this, alive, notification](unsigned options) {
        if (alive.lock()) {
            show(notification, options & granted_);
        }
    });
}

// Options of 0 change nothing.
void UserNotificationCenter::show(const UserNotification& notification, unsigned options) {
    const auto& content = notification.request.content;
    // Only an alert enters the delivered list. An older entry with the same identifier is removed
    // first, so each identifier appears once, at the newest end. A notification shown with sound
    // or badge alone cannot later be found by respond.
    if (options & NotificationOption::alert) {
        delivered_.erase(std::remove_if(delivered_.begin(), delivered_.end(),
                                        [&](const UserNotification& n) {
                                            return n.request.identifier == notification.request.identifier;
                                        }),
                         delivered_.end());
        delivered_.push_back(notification);
        ServiceLog::record("notifications", "show", notification.request.identifier);
        if (presenter_) {
            presenter_(notification);
        } else {
            // Console form: "notification Title: body", or "notification body" when there is no
            // title.
            std::string line = "notification";
            if (!content.title.empty()) {
                line += " " + content.title + ":";
            }
            log(line + " " + content.body);
        }
    }
    // The sound is only recorded, as "default" or its file name; nothing is played here.
    if ((options & NotificationOption::sound) && content.sound) {
        ServiceLog::record("notifications", "sound",
                           content.sound->isDefault() ? "default" : content.sound->name);
    }
    if ((options & NotificationOption::badge) && content.badge) {
        setBadgeCount(*content.badge);
    }
}

std::vector<NotificationRequest> UserNotificationCenter::pendingNotificationRequests() const {
    std::vector<NotificationRequest> result;
    for (const auto& pending : pending_) {
        result.push_back(pending.request);
    }
    return result;
}

void UserNotificationCenter::getPendingNotificationRequests(
    std::function<void(std::vector<NotificationRequest>)> completion) const {
    if (completion) {
        // The snapshot is taken now, not when the completion runs, so requests added in between
        // are not in it.
        RunLoop::main().async([completion = std::move(completion), requests = pendingNotificationRequests()] {
            completion(requests);
        });
    }
}

// Unknown identifiers are ignored; each removed request's timer is invalidated so it cannot fire.
void UserNotificationCenter::removePendingNotificationRequests(const std::vector<std::string>& identifiers) {
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (contains(identifiers, it->request.identifier)) {
            if (it->timer) {
                it->timer->invalidate();
            }
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

void UserNotificationCenter::removeAllPendingNotificationRequests() {
    ServiceLog::record("notifications", "removeAllPending");
    for (auto& pending : pending_) {
        if (pending.timer) {
            pending.timer->invalidate();
        }
    }
    pending_.clear();
}

std::vector<UserNotification> UserNotificationCenter::deliveredNotifications() const {
    return delivered_;
}

void UserNotificationCenter::removeDeliveredNotifications(const std::vector<std::string>& identifiers) {
    delivered_.erase(std::remove_if(delivered_.begin(), delivered_.end(),
                                    [&](const UserNotification& n) {
                                        return contains(identifiers, n.request.identifier);
                                    }),
                     delivered_.end());
}

void UserNotificationCenter::removeAllDeliveredNotifications() {
    delivered_.clear();
}

// The response is built from a copy before the entry is erased, so a second respond with the same
// identifier returns false.
bool UserNotificationCenter::respond(const std::string& identifier, const std::string& actionIdentifier) {
    auto it = std::find_if(delivered_.begin(), delivered_.end(),
                           [&](const UserNotification& n) { return n.request.identifier == identifier; });
    if (it == delivered_.end()) {
        return false;
    }
    NotificationResponse response{*it, actionIdentifier};
    delivered_.erase(it);
    ServiceLog::record("notifications", "respond", identifier + " " + actionIdentifier);
    // Activation is requested before the delegate sees the response.
    if (opensApplication(response))
        Application::shared()->requestActivation();
    if (auto delegate = delegate_.lock()) {
        // The delegate's completion is an empty callable; nothing waits for it.
        delegate->didReceiveNotificationResponse(*this, response, [] {});
    }
    return true;
}

// The default action always opens the application. Otherwise the first category matching the
// content's categoryIdentifier is searched for the action, and only its foreground bit counts.
// Dismiss, an unknown action and an unknown category all give false.
bool UserNotificationCenter::opensApplication(const NotificationResponse& response) const {
    if (response.actionIdentifier == NotificationResponse::defaultActionIdentifier)
        return true;
    for (const auto& category : categories_)
        if (category.identifier == response.notification.request.content.categoryIdentifier)
            for (const auto& action : category.actions)
                if (action.identifier == response.actionIdentifier)
                    return (action.options & NotificationActionOption::foreground) != 0;
    return false;
}

int UserNotificationCenter::badgeCount() const {
    return Application::shared()->applicationIconBadgeNumber();
}

// The logged value is read back from the application, not taken from the argument.
void UserNotificationCenter::setBadgeCount(int count) {
    Application::shared()->setApplicationIconBadgeNumber(count);
    ServiceLog::record("notifications", "badge", std::to_string(badgeCount()));
}

// Pending timers are invalidated before the token is replaced. The badge is cleared directly,
// without the badge log entry that setBadgeCount would write.
void UserNotificationCenter::reset() {
    removeAllPendingNotificationRequests();
    generation_ = std::make_shared<int>(0);
    delegate_.reset();
    status_ = NotificationAuthorizationStatus::notDetermined;
    granted_ = 0;
    answer_ = true;
    categories_.clear();
    delivered_.clear();
    Application::shared()->setApplicationIconBadgeNumber(0);
    active_ = true;
    presenter_ = nullptr;
}

}  // namespace ui
