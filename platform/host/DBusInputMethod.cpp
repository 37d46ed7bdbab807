/*
 * Drives an input method's input context over a private D-Bus connection. Calls go out without
 * waiting, and one filter running on the connection's thread turns key replies, Ping replies, the
 * context's signals and the service's NameOwnerChanged into InputMethodMessages in a shared Inbox,
 * which the main thread drains with takeMessages. Replies are matched to keys by serials recorded
 * under the inbox mutex before the reply can be looked up. A not-taken reply is held behind a Ping
 * so that signals sent before it arrive first.
 */
#include "platform/host/DBusInputMethod.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace ui {

// What the filter hands to the main thread. Shared with the filter, which may still run for a
// moment after the input method is gone.
struct DBusInputMethod::Inbox {
    // Set before the filter is added and never changed after, so the filter reads them without the
    // lock.
    std::string service;
    std::string path;
    std::string interface;
    SignalReader reader = nullptr;
    // Atomic because the filter sets it while isConnected reads it on the main thread.
    std::atomic<bool> gone{false};  // the service left the bus
    bool lostTold = false;          // Lost is among the messages handed over

    // Guards messages, awaited, pinged and lostTold.
    std::mutex mutex;
    std::vector<InputMethodMessage> messages;
    std::map<guint32, std::uint64_t> awaited;  // serial of a call -> the key it asked about
    std::map<guint32, std::uint64_t> pinged;   // serial of a Ping -> the key it holds back, not taken

    // Appends under the lock, then wakes the main run loop outside it; an empty batch wakes
    // nothing.
    void add(std::vector<InputMethodMessage> more) {
        if (more.empty()) {
            return;
        }
        {
            std::lock_guard lock(mutex);
            for (auto& message : more) {
                messages.push_back(std::move(message));
            }
        }
        RunLoop::main().wakeUp();
    }

    // After what came before it: answers to keys it never saw must not overtake the loss.
    void addLost() {
        {
            std::lock_guard lock(mutex);
            // Only one Lost is queued, however often the loss is seen: both the filter on
            // NameOwnerChanged and takeMessages on a closed connection call this.
            if (lostTold) {
                return;
            }
            lostTold = true;
            messages.emplace_back(InputMethodEvent::Lost{});
        }
        RunLoop::main().wakeUp();
    }
};

namespace {

// The filter's user data: a strong reference to the Inbox, deleted by GLib's destroy callback when
// the filter is dropped, so the inbox lives as long as the filter can run.
struct InboxRef {
    std::shared_ptr<void> inbox;
};

}  // namespace

bool DBusInputMethod::ping(GDBusConnection* connection, Inbox& inbox, std::uint64_t key) {
    GDBusMessage* message = g_dbus_message_new_method_call(inbox.service.c_str(), inbox.path.c_str(),
                                                           "org.freedesktop.DBus.Peer", "Ping");
    // Locked before sending, so the filter, which matches replies under the same lock, cannot look
    // up the serial before it is in pinged.
    std::lock_guard lock(inbox.mutex);
    guint32 serial = 0;
    const bool sent =
        g_dbus_connection_send_message(connection, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, &serial, nullptr);
    // When sending fails nothing is recorded, and the caller queues the Answer itself.
    if (sent) {
        inbox.pinged[serial] = key;
    }
    g_object_unref(message);
    return sent;
}

DBusInputMethod::DBusInputMethod(GDBusConnection* connection, std::string service, std::string path,
                                 std::string interface, SignalReader reader)
    : connection_(connection),
      service_(std::move(service)),
      path_(std::move(path)),
      interface_(std::move(interface)),
      inbox_(std::make_shared<Inbox>()) {
    inbox_->service = service_;
    inbox_->path = path_;
    inbox_->interface = interface_;
    inbox_->reader = reader;
    // The filter gets its own reference to the inbox, freed by the lambda when GLib drops the
    // filter.
    filterId_ = g_dbus_connection_add_filter(connection_, filter, new InboxRef{inbox_},
                                             [](gpointer data) { delete static_cast<InboxRef*>(data); });
}

DBusInputMethod::~DBusInputMethod() {
    // FocusOut goes out only while the connection is open; the flush before the close lets it
    // leave.
    if (!g_dbus_connection_is_closed(connection_)) {
        call("FocusOut");
    }
    g_dbus_connection_remove_filter(connection_, filterId_);
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
}

bool DBusInputMethod::isConnected() const {
    // Lost either when the connection closed or when the filter saw the service leave the bus.
    return !g_dbus_connection_is_closed(connection_) && !inbox_->gone;
}

std::vector<InputMethodMessage> DBusInputMethod::takeMessages() {
    // A connection that closed without NameOwnerChanged still yields a single Lost, after
    // everything already in the inbox.
    if (!isConnected()) {
        inbox_->addLost();
    }
    std::vector<InputMethodMessage> taken;
    std::lock_guard lock(inbox_->mutex);
    // Swapping under the lock hands over the whole batch in arrival order and leaves the inbox
    // empty.
    taken.swap(inbox_->messages);
    return taken;
}

void DBusInputMethod::call(const char* method, GVariant* parameters) {
    GDBusMessage* message =
        g_dbus_message_new_method_call(service_.c_str(), path_.c_str(), interface_.c_str(), method);
    if (parameters) {
        g_dbus_message_set_body(message, parameters);
    }
    // The bus sends no reply to these calls, so the filter never has to match one.
    g_dbus_message_set_flags(message, G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED);
    g_dbus_connection_send_message(connection_, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
    g_object_unref(message);
}

std::uint64_t DBusInputMethod::callForAnswer(const char* method, GVariant* parameters) {
    // One counter shared by all instances, starting at 1, so key 0 is never handed out.
    static std::uint64_t lastKey = 0;
    const std::uint64_t key = ++lastKey;
    GDBusMessage* message =
        g_dbus_message_new_method_call(service_.c_str(), path_.c_str(), interface_.c_str(), method);
    g_dbus_message_set_body(message, parameters);
    // The answer must not reach the filter before it knows whose it is.
    std::lock_guard lock(inbox_->mutex);
    guint32 serial = 0;
    if (g_dbus_connection_send_message(connection_, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, &serial,
                                       nullptr)) {
        inbox_->awaited[serial] = key;
    } else {
        // A call that could not be sent is answered at once as not taken, queued without asking
        // for a wake-up.
        inbox_->messages.emplace_back(InputMethodEvent::Answer{key, false});
    }
    g_object_unref(message);
    return key;
}

GDBusMessage* DBusInputMethod::filter(GDBusConnection* connection, GDBusMessage* message, gboolean incoming,
                                      gpointer data) {
    // Outgoing messages pass through untouched.
    if (!incoming) {
        return message;
    }
    // data is the InboxRef, so the inbox stays alive while the filter runs even after the
    // DBusInputMethod is destroyed.
    auto* inbox = static_cast<Inbox*>(static_cast<InboxRef*>(data)->inbox.get());
    switch (g_dbus_message_get_message_type(message)) {
        case G_DBUS_MESSAGE_TYPE_METHOD_RETURN:
        case G_DBUS_MESSAGE_TYPE_ERROR: {
            const guint32 serial = g_dbus_message_get_reply_serial(message);
            std::uint64_t key = 0;
            bool pinged = false;
            {
                std::lock_guard lock(inbox->mutex);
                // A serial is looked for first among Pings, then among key calls; a reply to
                // anything else, such as callAndWait's calls, is left to GDBus.
                auto& calls = inbox->pinged.count(serial) ? inbox->pinged : inbox->awaited;
                auto found = calls.find(serial);
                if (found == calls.end()) {
                    return message;  // a call that waits for its answer itself
                }
                // Which map held it is told by address, since the reference picked one of the two.
                pinged = &calls == &inbox->pinged;
                key = found->second;
                calls.erase(found);
            }
            // A Ping's reply or error releases the held Answer as not taken, behind the signals
            // the input method sent earlier.
            if (pinged) {
                inbox->add({InputMethodEvent::Answer{key, false}});
                // A filter that returns null drops the message, so it must release its reference
                // itself.
                g_object_unref(message);
                return nullptr;
            }
            // An error reply, or a return with an empty body, counts as not taken.
            bool handled = false;
            GVariant* body = g_dbus_message_get_body(message);
            if (g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_RETURN && body &&
                g_variant_n_children(body) > 0) {
                // IBus answers (b), fcitx's batch form (a(uv)b): the last value says it.
                GVariant* last = g_variant_get_child_value(body, g_variant_n_children(body) - 1);
                // A last value that is not a boolean also counts as not taken; a reply (a(uv)b)
                // whose last child is true gives handled true and an Answer at once.
                handled = g_variant_is_of_type(last, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(last);
                g_variant_unref(last);
            }
            g_object_unref(message);
            // A key not taken is typed as it is once it is answered, so what it brought must be in by
            // then; fcitx 5 answers before it sends that (the syllable a Return ends). It has sent it
            // once it answers a Ping sent now.
            if (handled || !ping(connection, *inbox, key)) {
                inbox->add({InputMethodEvent::Answer{key, handled}});
            }
            return nullptr;
        }
        case G_DBUS_MESSAGE_TYPE_SIGNAL: {
            const char* path = g_dbus_message_get_path(message);
            const char* interface = g_dbus_message_get_interface(message);
            const char* member = g_dbus_message_get_member(message);
            GVariant* body = g_dbus_message_get_body(message);
            // NameOwnerChanged is heard where hearWhenGone asked for it; it is passed on, not
            // consumed.
            if (interface && member && std::string_view(interface) == "org.freedesktop.DBus" &&
                std::string_view(member) == "NameOwnerChanged" && body &&
                g_variant_is_of_type(body, G_VARIANT_TYPE("(sss)"))) {
                const gchar *name = nullptr, *before = nullptr, *after = nullptr;
                g_variant_get(body, "(&s&s&s)", &name, &before, &after);
                // An empty new owner means the service left the bus; a name moving to another
                // owner is no loss.
                if (inbox->service == name && *after == '\0') {
                    inbox->gone = true;
                    inbox->addLost();
                }
                return message;
            }
            // Only signals on the context's own path and interface go to the reader; anything else
            // is left to GDBus.
            if (!path || !interface || inbox->path != path || inbox->interface != interface) {
                return message;
            }
            std::vector<InputMethodMessage> read;
            // The reader runs on the connection's thread; what it appends is queued as one batch,
            // and the signal is consumed.
            inbox->reader(g_dbus_message_get_member(message), g_dbus_message_get_body(message), read);
            inbox->add(std::move(read));
            g_object_unref(message);
            return nullptr;
        }
        default:
            return message;
    }
}

GDBusConnection* DBusInputMethod::connectTo(const std::string& address, GCancellable* cancellable) {
    GError* error = nullptr;
    // Authenticates as a client and registers with the bus, so the connection gets a unique name
    // and can receive bus signals.
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable, &error);
    if (!connection) {
        log(std::string("input method: no connection: ") + (error ? error->message : "?"));
        g_clear_error(&error);
        return nullptr;
    }
    // A closed connection does not end the process; the loss shows as isConnected becoming false.
    g_dbus_connection_set_exit_on_close(connection, FALSE);
    return connection;
}

GVariant* DBusInputMethod::callAndWait(GDBusConnection* connection, const char* service, const char* path,
                                       const char* interface, const char* method, GVariant* parameters,
                                       const GVariantType* replyType, GCancellable* cancellable) {
    // Three seconds, so a hung input method fails the setup instead of blocking it; NO_AUTO_START
    // keeps a call from launching a service that is not running.
    constexpr int timeoutMs = 3000;
    GError* error = nullptr;
    GVariant* reply =
        g_dbus_connection_call_sync(connection, service, path, interface, method, parameters, replyType,
                                    G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, cancellable, &error);
    if (!reply) {
        log(std::string("input method: ") + method + " failed: " + (error ? error->message : "?"));
        g_clear_error(&error);
    }
    return reply;
}

void DBusInputMethod::hearWhenGone(GDBusConnection* connection, const std::string& service,
                                   GCancellable* cancellable) {
    // arg0 matches the name whose owner changed, so only this service's changes reach the filter.
    const std::string rule =
        "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
        "member='NameOwnerChanged',arg0='" +
        service + "'";
    // The AddMatch reply is only freed; a failed AddMatch is logged, and the loss is then seen
    // only when the connection closes.
    if (GVariant* added =
            callAndWait(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                        "AddMatch", g_variant_new("(s)", rule.c_str()), nullptr, cancellable)) {
        g_variant_unref(added);
    }
}

}  // namespace ui
