#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/InputMethod.h"

namespace ui {

// An input method's input context on a D-Bus connection of our own. Everything the input method
// sends on it (its signals and its answers to keys) is taken off the connection's own thread by
// one filter, in the order it was sent, so that a key handed back after a commit is typed after
// that commit's text. GLib's main context is never needed. Made (it waits for answers) and
// destroyed off the main thread (InputMethodWatch); used on the main thread.
class DBusInputMethod : public InputMethod {
  public:
    ~DBusInputMethod() override;
    DBusInputMethod(const DBusInputMethod&) = delete;
    DBusInputMethod& operator=(const DBusInputMethod&) = delete;

    bool isConnected() const override;
    // IBus and fcitx name these alike.
    void focusIn() override { call("FocusIn"); }
    void focusOut() override { call("FocusOut"); }
    void reset() override { call("Reset"); }
    std::vector<InputMethodMessage> takeMessages() override;

    // Makes a connection to a bus by its address; null (logged) when it failed. Waits.
    static GDBusConnection* connectTo(const std::string& address, GCancellable* cancellable);

  protected:
    // The messages a signal of the input context stands for; runs on the connection's thread.
    using SignalReader = void (*)(const std::string& member, GVariant* body,
                                  std::vector<InputMethodMessage>& out);

    // Reads the signals of the input context at `path` (interface `interface`) that `service` sends
    // on `connection` (which it takes) with `reader`. The context is lost when the connection
    // closes, or when `service` leaves the bus (where the connection asked to hear of it).
    DBusInputMethod(GDBusConnection* connection, std::string service, std::string path, std::string interface,
                    SignalReader reader);

    // A call on the input context that needs no answer; takes a floating `parameters`.
    void call(const char* method, GVariant* parameters = nullptr);
    // A call answered with whether the input method took a key: that answer comes back as an
    // Answer with the number returned here.
    std::uint64_t callForAnswer(const char* method, GVariant* parameters);
    // A call that waits for its answer, while the input context is set up; null when it failed.
    static GVariant* callAndWait(GDBusConnection* connection, const char* service, const char* path,
                                 const char* interface, const char* method, GVariant* parameters,
                                 const GVariantType* replyType, GCancellable* cancellable);
    // Asks the bus to tell `connection` when `service` leaves it.
    static void hearWhenGone(GDBusConnection* connection, const std::string& service,
                             GCancellable* cancellable);

  private:
    struct Inbox;
    // Asks the input method for a Ping's answer, which holds back the Answer to `key` (not taken)
    // until it comes; false when it could not be sent. On the connection's thread.
    static bool ping(GDBusConnection* connection, Inbox& inbox, std::uint64_t key);
    static GDBusMessage* filter(GDBusConnection* connection, GDBusMessage* message, gboolean incoming,
                                gpointer data);

    GDBusConnection* connection_;
    std::string service_;
    std::string path_;
    std::string interface_;
    std::shared_ptr<Inbox> inbox_;
    guint filterId_ = 0;
};

}  // namespace ui
