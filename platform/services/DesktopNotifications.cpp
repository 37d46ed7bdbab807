/*
 * Shows desktop notifications through libnotify and carries their button clicks back to the main
 * queue. Every libnotify call runs on one detached thread with its own GLib main loop, and the
 * caller blocks until the call returns. A connection's Worker keeps its shown notifications by
 * request identifier and updates one when the same identifier comes again. The finder holds at
 * most one connection and, while it has none, tries again only after a set time has passed.
 */
#include "platform/services/DesktopNotifications.h"

#include <libnotify/notify.h>

#include <future>
#include <map>
#include <thread>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SystemText.h"
#include "platform/services/UserNotification.h"

namespace ui {

namespace {

// libnotify's side: one GLib main context on a thread of its own for the life of the process, so
// the service's signals are heard whatever the main thread does. Only that thread touches libnotify.
class NotifyThread {
  public:
    static NotifyThread& shared() {
        static auto* thread = new NotifyThread;
        return *thread;
    }

    // Runs the work on the thread and waits for it.
    template <class Work>
    auto run(Work work) -> decltype(work()) {
        // The task lives on this stack frame, which stays until result.get() below returns, after
        // the thread has run it.
        std::packaged_task<decltype(work())()> task(std::move(work));
        auto result = task.get_future();
        // Queued on the thread's context; the callback runs the task once and removes itself. An
        // exception from the work is carried by the future and rethrown by get.
        g_main_context_invoke(
            context_,
            [](gpointer data) -> gboolean {
                (*static_cast<decltype(task)*>(data))();
                return G_SOURCE_REMOVE;
            },
            &task);
        return result.get();
    }

  private:
    NotifyThread() {
        // The loop runs for the rest of the process. The context is pushed as the thread default,
        // so GLib sources made on that thread attach to it.
        std::thread([context = context_, loop = g_main_loop_new(context_, FALSE)] {
            g_main_context_push_thread_default(context);
            g_main_loop_run(loop);
        }).detach();
    }
    GMainContext* context_ = g_main_context_new();
};

}  // namespace

// One connection's state; its notifications are touched on the libnotify thread only.
struct DesktopNotifications::Worker {
    std::shared_ptr<ActionHandler> handler;
    std::map<std::string, NotifyNotification*> shown;
    std::string serverName;

    // What an action button carries back: the connection and the request's identifier.
    struct Tag {
        Worker* worker;
        std::string identifier;
    };

    // Runs on the libnotify thread and waits there. It disconnects the closed handler, drops the
    // references of the notifications still shown, and uninitialises libnotify if it was
    // initialised.
    ~Worker() {
        NotifyThread::shared().run([this] {
            for (auto& [identifier, notification] : shown) {
                g_signal_handlers_disconnect_by_data(notification, this);
                g_object_unref(notification);
            }
            shown.clear();
            if (notify_is_initted())
                notify_uninit();
        });
    }

    static void onAction(NotifyNotification*, char* action, gpointer data) {
        const auto* tag = static_cast<Tag*>(data);
        // A click on the notification body arrives as "default" and is passed on as the response's
        // default action identifier.
        const std::string chosen =
            std::string(action) == "default" ? NotificationResponse::defaultActionIdentifier : action;
        // Only a weak reference goes to the main queue, so a click that lands after the connection
        // is gone calls nothing; an empty handler is skipped too.
        std::weak_ptr<ActionHandler> handler = tag->worker->handler;
        RunLoop::main().async([handler, identifier = tag->identifier, chosen] {
            if (auto h = handler.lock(); h && *h)
                (*h)(identifier, chosen);
        });
    }
    // Handed to libnotify with each tag as its free function.
    static void freeTag(gpointer data) { delete static_cast<Tag*>(data); }
    // A notification closed by the user or the desktop leaves the map, so a later show with its
    // identifier makes a new one.
    static void onClosed(NotifyNotification* notification, gpointer data) {
        auto* worker = static_cast<Worker*>(data);
        for (auto it = worker->shown.begin(); it != worker->shown.end(); ++it)
            if (it->second == notification) {
                g_object_unref(notification);
                worker->shown.erase(it);
                return;
            }
    }

    bool show(const Shown& what) {
        NotifyNotification* notification = nullptr;
        // The same identifier updates the notification already shown, and its old actions are
        // cleared so they can be added afresh.
        if (auto found = shown.find(what.identifier); found != shown.end()) {
            notification = found->second;
            notify_notification_update(notification, what.title.c_str(), what.body.c_str(), nullptr);
            notify_notification_clear_actions(notification);
        } else {
            notification = notify_notification_new(what.title.c_str(), what.body.c_str(), nullptr);
            // The map holds the reference notify_notification_new gave, and onClosed or the
            // destructor drops it.
            g_signal_connect(notification, "closed", G_CALLBACK(onClosed), this);
            shown[what.identifier] = notification;
        }
        // The click on the notification itself; the service wants a label for it too.
        const std::string label = what.title.empty() ? systemText("Open") : what.title;
        // Each action gets its own tag, so each can be freed on its own.
        notify_notification_add_action(notification, "default", label.c_str(), onAction,
                                       new Tag{this, what.identifier}, freeTag);
        for (const auto& action : what.actions)
            notify_notification_add_action(notification, action.identifier.c_str(), action.title.c_str(),
                                           onAction, new Tag{this, what.identifier}, freeTag);
        // Notifications not marked to expire stay until they are closed.
        notify_notification_set_timeout(notification,
                                        what.expires ? NOTIFY_EXPIRES_DEFAULT : NOTIFY_EXPIRES_NEVER);
        GError* error = nullptr;
        // On failure the notification stays in the map, and a later show with the same identifier
        // tries again with it.
        if (notify_notification_show(notification, &error))
            return true;
        log(std::string("notifications: the desktop did not take one: ") + (error ? error->message : "?"));
        if (error)
            g_error_free(error);
        return false;
    }
};

std::shared_ptr<DesktopNotifications> DesktopNotifications::connect(const std::string& applicationName,
                                                                    ActionHandler handler) {
    auto worker = std::make_unique<Worker>();
    worker->handler = std::make_shared<ActionHandler>(std::move(handler));
    // The lambda runs on the libnotify thread while this thread waits, so capturing worker and the
    // name by reference holds.
    const bool connected = NotifyThread::shared().run([&worker, &applicationName] {
        if (!notify_init(applicationName.c_str()))
            return false;
        char *name = nullptr, *vendor = nullptr, *version = nullptr, *protocolVersion = nullptr;
        // A service that does not answer this query fails the connection.
        if (!notify_get_server_info(&name, &vendor, &version, &protocolVersion))
            return false;
        worker->serverName = name ? name : "";
        g_free(name);
        g_free(vendor);
        g_free(version);
        g_free(protocolVersion);
        return true;
    });
    // On failure the Worker is destroyed here, and its destructor uninitialises libnotify if init
    // had succeeded.
    if (!connected)
        return nullptr;
    // The connection owns its Worker, so destroying the connection ends it on the libnotify
    // thread.
    return std::shared_ptr<DesktopNotifications>(new DesktopNotifications(std::move(worker)));
}

DesktopNotifications::DesktopNotifications(std::unique_ptr<Worker> worker) : worker_(std::move(worker)) {}

DesktopNotifications::~DesktopNotifications() = default;

bool DesktopNotifications::show(const Shown& shown) {
    return NotifyThread::shared().run([this, &shown] { return worker_->show(shown); });
}

const std::string& DesktopNotifications::serverName() const {
    return worker_->serverName;
}

DesktopNotificationsFinder::DesktopNotificationsFinder(std::string applicationName,
                                                       DesktopNotifications::ActionHandler handler)
    : applicationName_(std::move(applicationName)), handler_(std::move(handler)) {
    look();
}

const std::shared_ptr<DesktopNotifications>& DesktopNotificationsFinder::find() {
    // Without a connection, looks again at most once per lookAgainAfter; with one, returns it
    // unchanged.
    if (!connection_ && RunLoop::main().now() - lastLook_ >= lookAgainAfter) {
        look();
        if (connection_)
            log("notifications: shown by " + connection_->serverName() + " from now on");
    }
    return connection_;
}

void DesktopNotificationsFinder::look() {
    // The time is taken before connecting, so a slow failed attempt still counts from its start.
    lastLook_ = RunLoop::main().now();
    connection_ = DesktopNotifications::connect(applicationName_, handler_);
}

}  // namespace ui
