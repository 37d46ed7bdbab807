#include "platform/host/InputMethodWatch.h"

#include <gio/gio.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/DBusInputMethod.h"
#include "platform/host/FcitxInputMethod.h"
#include "platform/host/IBusInputMethod.h"

namespace ui {

namespace {

// A daemon that owns its name or wrote its file may need a while before it takes contexts, and one
// named by IBUS_ADDRESS has no file to say when it is back: it is tried again, less often as time
// goes on, for as long as the desktop names it.
constexpr guint kFirstRetryMs = 500;
constexpr guint kLongestRetryMs = 8000;

}  // namespace

// Everything it does with GLib runs on its own thread, in its own main context; the main thread
// only posts to it and takes what it handed over.
class InputMethodWatch::Worker {
  public:
    Worker(Kind kind, std::string clientName) : kind_(kind), clientName_(std::move(clientName)) {
        context_ = g_main_context_new();
        loop_ = g_main_loop_new(context_, FALSE);
        cancellable_ = g_cancellable_new();
        thread_ = std::thread([this] { run(); });
    }

    ~Worker() {
        // A connection being made gives up at once.
        g_cancellable_cancel(cancellable_);
        post([](Worker& worker) { g_main_loop_quit(worker.loop_); });
        thread_.join();
        g_object_unref(cancellable_);
        g_main_loop_unref(loop_);
        g_main_context_unref(context_);
    }

    // The context handed over since the last call, if any.
    std::unique_ptr<DBusInputMethod> takeFound() {
        std::lock_guard lock(mutex_);
        return std::move(found_);
    }

    // The context handed over ended: look for the input method again.
    void lookAgain() {
        post([](Worker& worker) {
            worker.lastFound_.clear();
            worker.retries_ = 0;
            worker.look();
        });
    }

    void retire(std::unique_ptr<DBusInputMethod> method) {
        g_main_context_invoke_full(
            context_, G_PRIORITY_DEFAULT, [](gpointer) { return G_SOURCE_REMOVE; }, method.release(),
            [](gpointer data) { delete static_cast<DBusInputMethod*>(data); });
    }

  private:
    void post(void (*job)(Worker&)) {
        struct Job {
            Worker* worker;
            void (*job)(Worker&);
        };
        g_main_context_invoke_full(
            context_, G_PRIORITY_DEFAULT,
            [](gpointer data) {
                auto* job = static_cast<Job*>(data);
                job->job(*job->worker);
                return G_SOURCE_REMOVE;
            },
            new Job{this, job}, [](gpointer data) { delete static_cast<Job*>(data); });
    }

    void run() {
        g_main_context_push_thread_default(context_);
        kind_ == Kind::ibus ? watchIBus() : watchFcitx();
        g_main_loop_run(loop_);
        // What was posted before the end (contexts to close) still runs here.
        while (g_main_context_iteration(context_, FALSE)) {
        }
        if (retry_) {
            g_source_destroy(retry_);
            g_source_unref(retry_);
        }
        if (monitor_) {
            g_file_monitor_cancel(monitor_);
            g_object_unref(monitor_);
        }
        if (watch_) {
            g_bus_unwatch_name(watch_);
        }
        if (session_) {
            g_dbus_connection_close_sync(session_, nullptr, nullptr);
            g_object_unref(session_);
        }
        // Closed outside the lock: closing waits, and the main thread takes the lock.
        std::unique_ptr<DBusInputMethod> unused;
        {
            std::lock_guard lock(mutex_);
            unused = std::move(found_);
        }
        unused.reset();
        while (g_main_context_iteration(context_, FALSE)) {
        }
        g_main_context_pop_thread_default(context_);
    }

    // IBus: its daemon writes its address to a file when it starts.
    void watchIBus() {
        GFile* file = g_file_new_for_path(IBusInputMethod::addressFile().c_str());
        monitor_ = g_file_monitor_file(file, G_FILE_MONITOR_NONE, cancellable_, nullptr);
        g_object_unref(file);
        if (monitor_) {
            g_signal_connect(
                monitor_, "changed",
                G_CALLBACK(+[](GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer data) {
                    if (event != G_FILE_MONITOR_EVENT_DELETED &&
                        event != G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED) {
                        auto& worker = *static_cast<Worker*>(data);
                        worker.retries_ = 0;
                        worker.look();
                    }
                }),
                this);
        }
        look();
    }

    // fcitx: it owns its name on the session bus while it runs.
    void watchFcitx() {
        GError* error = nullptr;
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, cancellable_, &error);
        if (!address) {
            log(std::string("input method: no session bus: ") + (error ? error->message : "?"));
            g_clear_error(&error);
            return;
        }
        sessionAddress_ = address;
        g_free(address);
        session_ = DBusInputMethod::connectTo(sessionAddress_, cancellable_);
        if (!session_) {
            return;
        }
        watch_ = g_bus_watch_name_on_connection(
            session_, FcitxInputMethod::service, G_BUS_NAME_WATCHER_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, const gchar* owner, gpointer data) {
                auto& worker = *static_cast<Worker*>(data);
                worker.owner_ = owner;
                worker.retries_ = 0;
                worker.look();
            },
            [](GDBusConnection*, const gchar*, gpointer data) { static_cast<Worker*>(data)->owner_.clear(); },
            this, nullptr);
    }

    // Makes a context where the input method answers and it is not the one handed over last.
    void look() {
        if (g_cancellable_is_cancelled(cancellable_)) {
            return;
        }
        std::string where;
        std::unique_ptr<DBusInputMethod> method;
        if (kind_ == Kind::ibus) {
            const auto address = IBusInputMethod::address();
            if (!address || *address == lastFound_) {
                return;
            }
            where = *address;
            method = IBusInputMethod::connect(clientName_, where, cancellable_);
        } else {
            if (owner_.empty() || owner_ == lastFound_) {
                return;
            }
            where = owner_;
            method = FcitxInputMethod::connect(clientName_, sessionAddress_, cancellable_);
        }
        if (!method) {
            lookLater();
            return;
        }
        lastFound_ = where;
        // One the main thread did not take yet is closed outside the lock, which it takes.
        std::unique_ptr<DBusInputMethod> untaken;
        {
            std::lock_guard lock(mutex_);
            untaken = std::exchange(found_, std::move(method));
        }
        untaken.reset();
        RunLoop::main().wakeUp();
    }

    void lookLater() {
        if (retry_ || g_cancellable_is_cancelled(cancellable_)) {
            return;
        }
        const guint pause = std::min(kLongestRetryMs, kFirstRetryMs << std::min(retries_, 4));
        ++retries_;
        retry_ = g_timeout_source_new(pause);
        g_source_set_callback(
            retry_,
            [](gpointer data) {
                auto& worker = *static_cast<Worker*>(data);
                g_source_unref(worker.retry_);
                worker.retry_ = nullptr;
                worker.look();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        g_source_attach(retry_, context_);
    }

    const Kind kind_;
    const std::string clientName_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GCancellable* cancellable_ = nullptr;
    std::thread thread_;

    std::mutex mutex_;
    std::unique_ptr<DBusInputMethod> found_;

    // The worker's thread only.
    GFileMonitor* monitor_ = nullptr;
    GDBusConnection* session_ = nullptr;
    std::string sessionAddress_;
    guint watch_ = 0;
    std::string owner_;      // fcitx's unique name on the bus while it runs
    std::string lastFound_;  // where the context handed over last was made
    GSource* retry_ = nullptr;
    int retries_ = 0;
};

InputMethodWatch::InputMethodWatch(Kind kind, std::string clientName)
    : kind_(kind), worker_(std::make_unique<Worker>(kind, std::move(clientName))) {}

InputMethodWatch::~InputMethodWatch() {
    retire();
    worker_.reset();
}

std::string InputMethodWatch::name() const {
    return kind_ == Kind::ibus ? "ibus" : "fcitx";
}

bool InputMethodWatch::isConnected() const {
    return current_ && current_->isConnected();
}

void InputMethodWatch::focusIn() {
    if (current_) {
        current_->focusIn();
    }
}

void InputMethodWatch::focusOut() {
    if (current_) {
        current_->focusOut();
    }
}

void InputMethodWatch::reset() {
    if (current_) {
        current_->reset();
    }
}

void InputMethodWatch::setCursorRect(int x, int y, int width, int height) {
    if (current_) {
        current_->setCursorRect(x, y, width, height);
    }
}

std::uint64_t InputMethodWatch::processKey(const KeyStroke& key) {
    if (current_) {
        return current_->processKey(key);
    }
    outbox_.emplace_back(InputMethodEvent::Answer{0, false});
    return 0;
}

std::vector<InputMethodMessage> InputMethodWatch::takeMessages() {
    auto taken = std::exchange(outbox_, {});
    auto found = worker_->takeFound();
    if (current_) {
        for (auto& message : current_->takeMessages()) {
            taken.push_back(std::move(message));
        }
        if (!current_->isConnected()) {
            // It told its loss among its messages.
            retire();
            if (!found) {
                worker_->lookAgain();
            }
        } else if (found) {
            taken.emplace_back(InputMethodEvent::Lost{});
            retire();
        }
    }
    if (found) {
        current_ = std::move(found);
        taken.emplace_back(InputMethodEvent::Connected{});
    }
    return taken;
}

void InputMethodWatch::retire() {
    if (current_) {
        worker_->retire(std::move(current_));
    }
}

}  // namespace ui
