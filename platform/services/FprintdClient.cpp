/*
 * Reports whether fprintd has a fingerprint reader with enrolled prints, and runs one verification
 * at a time over a private D-Bus connection. availability() asks on the calling thread, opening
 * and closing its own connection each time. verify() joins any earlier thread, then starts one
 * with its own GLib main context that runs Verification::run: connect, find the default device,
 * Claim, subscribe to VerifyStatus, VerifyStart, wait, VerifyStop, unsubscribe, Release. The main
 * thread and that thread share one Verification, guarded by its mutex; cancel() sets its flag,
 * trips its GCancellable and quits its loop. The outcome reaches the caller through
 * RunLoop::main().
 */
#include "platform/services/FprintdClient.h"

#include <gio/gio.h>

#include <mutex>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace ui {

namespace {

constexpr const char* fprintdName = "net.reactivated.Fprint";
constexpr const char* managerPath = "/net/reactivated/Fprint/Manager";
constexpr const char* managerInterface = "net.reactivated.Fprint.Manager";
constexpr const char* deviceInterface = "net.reactivated.Fprint.Device";
constexpr const char* errorPrefix = "net.reactivated.Fprint.Error.";
// A service that is there answers at once; a missing one must not hold the screen for long.
constexpr int callTimeoutMs = 5000;

// These deleters free each GError and reply GVariant on every return path of the helpers below.
struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorDeleter>;

struct VariantDeleter {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, VariantDeleter>;

// A private connection, closed when it goes.
struct ConnectionDeleter {
    void operator()(GDBusConnection* connection) const {
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
    }
};
using Connection = std::unique_ptr<GDBusConnection, ConnectionDeleter>;

// fprintd's own error name without its prefix ("NoEnrolledPrints"); empty for any other error.
std::string fprintdError(const Error& error) {
    // Only errors sent by the service carry a remote D-Bus name. Local failures such as a timeout
    // or a refused connection give an empty string.
    if (!error || !g_dbus_error_is_remote_error(error.get()))
        return {};
    gchar* remote = g_dbus_error_get_remote_error(error.get());
    std::string name = remote ? remote : "";
    g_free(remote);
    const std::string prefix = errorPrefix;
    // rfind at position 0 tests for a prefix: "net.reactivated.Fprint.Error.NoSuchDevice" gives
    // "NoSuchDevice", and a name from another namespace gives empty.
    return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : std::string();
}

// Makes a new connection rather than using the shared bus object, so closing it in
// ConnectionDeleter affects no other user of the bus. With no address given, GIO looks up the
// system bus's address.
Connection connect(const std::optional<std::string>& busAddress, Error& error) {
    GError* raw = nullptr;
    std::string address;
    if (busAddress) {
        address = *busAddress;
    } else {
        gchar* system = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &raw);
        if (!system) {
            error.reset(raw);
            return nullptr;
        }
        address = system;
        g_free(system);
    }
    // MESSAGE_BUS_CONNECTION makes GIO register with the bus daemon, which is needed to call
    // well-known names and receive signals. AUTHENTICATION_CLIENT makes it authenticate as the
    // client side.
    auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    GDBusConnection* connection =
        g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr, nullptr, &raw);
    // On failure the connection is null and error holds the reason. On success raw stays null, so
    // any earlier error is cleared.
    error.reset(raw);
    return Connection(connection);
}

// A non-null reply type turns an answer of another type into an error rather than a value; null
// skips that check. Returns null with error set on any failure, including a cancel through
// cancellable.
Variant call(GDBusConnection* connection, const std::string& path, const char* interface, const char* method,
             GVariant* parameters, const GVariantType* reply, GCancellable* cancellable, Error& error) {
    GError* raw = nullptr;
    GVariant* answer =
        g_dbus_connection_call_sync(connection, fprintdName, path.c_str(), interface, method, parameters,
                                    reply, G_DBUS_CALL_FLAGS_NONE, callTimeoutMs, cancellable, &raw);
    error.reset(raw);
    return Variant(answer);
}

// The default reader's object path; none with the error when there is none.
std::optional<std::string> defaultDevice(GDBusConnection* connection, GCancellable* cancellable,
                                         Error& error) {
    auto answer = call(connection, managerPath, managerInterface, "GetDefaultDevice", nullptr,
                       G_VARIANT_TYPE("(o)"), cancellable, error);
    if (!answer)
        return std::nullopt;
    const gchar* path = nullptr;
    // "&o" borrows the string inside the reply, so it is copied into the std::string before answer
    // frees the variant on return.
    g_variant_get(answer.get(), "(&o)", &path);
    return std::string(path);
}

}  // namespace

// What the main thread and a verification's thread share.
struct FprintdClient::Verification {
    std::mutex mutex;
    bool cancelled = false;
    GMainLoop* loop = nullptr;  // while the thread waits for the reader
    // Created with the Verification and released in its destructor. cancel() trips it, so calls in
    // run() made with it return early.
    GCancellable* cancellable = g_cancellable_new();
    // Set under mutex from the first VerifyStatus whose done flag is true. Empty means no final
    // status arrived.
    std::optional<std::string> finalResult;

    ~Verification() { g_object_unref(cancellable); }

    // Runs on the main thread while run() is on its own. The lock keeps loop from being cleared
    // between the check and the quit.
    void cancel() {
        std::lock_guard lock(mutex);
        cancelled = true;
        g_cancellable_cancel(cancellable);
        // loop is null until run() starts waiting; in that case the cancelled flag makes run()
        // skip the wait.
        if (loop)
            g_main_loop_quit(loop);
    }

    // Dispatched on the verification thread's context, because the subscription is made while that
    // context is pushed as the thread default.
    static void onStatus(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer data) {
        auto* self = static_cast<Verification*>(data);
        // A signal with unexpected arguments is ignored rather than read with the wrong format.
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sb)")))
            return;
        const gchar* result = nullptr;
        gboolean done = FALSE;
        g_variant_get(parameters, "(&sb)", &result, &done);
        // "verify-retry-scan" and its kind ask for the finger again: the wait goes on.
        if (!done)
            return;
        std::lock_guard lock(self->mutex);
        self->finalResult = result;
        if (self->loop)
            g_main_loop_quit(self->loop);
    }

    // Called with mutex held. For example "verify-disconnected", or any string not listed, maps to
    // unavailable. No final status at all means the wait ended by cancel.
    Outcome outcome() const {
        if (!finalResult)
            return Outcome::cancelled;
        if (*finalResult == "verify-match")
            return Outcome::match;
        if (*finalResult == "verify-no-match")
            return Outcome::noMatch;
        return Outcome::unavailable;  // disconnected, unknown error
    }

    // Claims the reader, verifies, and always stops and releases what it started.
    Outcome run(const std::optional<std::string>& busAddress, GMainContext* context) {
        Error error;
        auto connection = connect(busAddress, error);
        if (!connection)
            return Outcome::unavailable;
        auto device = defaultDevice(connection.get(), cancellable, error);
        // A failure caused by cancel() is reported as cancelled; any other failure is reported as
        // unavailable.
        if (!device)
            return g_cancellable_is_cancelled(cancellable) ? Outcome::cancelled : Outcome::unavailable;
        if (!call(connection.get(), *device, deviceInterface, "Claim", g_variant_new("(s)", ""), nullptr,
                  cancellable, error)) {
            log("FprintdClient: the reader was not claimed (" + fprintdError(error) + ")");
            return g_cancellable_is_cancelled(cancellable) ? Outcome::cancelled : Outcome::unavailable;
        }
        // Subscribed before VerifyStart, so statuses sent right after the start are not missed.
        // Only signals from this device's path match. this stays valid because the thread's lambda
        // holds the shared Verification.
        const guint subscription = g_dbus_connection_signal_subscribe(
            connection.get(), fprintdName, deviceInterface, "VerifyStatus", device->c_str(), nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, &Verification::onStatus, this, nullptr);
        // Not cut short by a cancel: a start the reader received must be stopped, and only its answer
        // tells that it did.
        const bool started =
            static_cast<bool>(call(connection.get(), *device, deviceInterface, "VerifyStart",
                                   g_variant_new("(s)", "any"), nullptr, nullptr, error));
        // Only a start that succeeded is waited on and stopped.
        if (started) {
            // The loop runs on the thread's own context, where onStatus is dispatched.
            GMainLoop* waiting = g_main_loop_new(context, FALSE);
            bool wait = false;
            {
                std::lock_guard lock(mutex);
                loop = waiting;
                // Decided under the lock once loop is published. A cancel or final status that
                // came earlier found no loop to quit, and waiting here would last until someone
                // touched the reader.
                wait = !cancelled && !finalResult;
            }
            if (wait)
                g_main_loop_run(waiting);
            // Statuses already on their way are read before the loop goes.
            while (!finalResult && g_main_context_iteration(context, FALSE)) {
            }
            {
                std::lock_guard lock(mutex);
                // Cleared before the unref, so neither cancel() nor onStatus can quit a freed
                // loop.
                loop = nullptr;
            }
            g_main_loop_unref(waiting);
            // Stopped whatever the outcome: fprintd keeps a finished verification until then.
            call(connection.get(), *device, deviceInterface, "VerifyStop", nullptr, nullptr, nullptr, error);
        }
        // Unsubscribing first keeps late statuses from reaching this Verification once run()
        // returns.
        g_dbus_connection_signal_unsubscribe(connection.get(), subscription);
        // Release follows even when VerifyStart failed, because the Claim had succeeded.
        call(connection.get(), *device, deviceInterface, "Release", nullptr, nullptr, nullptr, error);
        std::lock_guard lock(mutex);
        // A failed start that no cancel explains is unavailable. Otherwise the recorded status
        // decides; a cancel before any status gives cancelled.
        if (!started && !cancelled)
            return Outcome::unavailable;
        return outcome();
    }
};

FprintdClient::FprintdClient(std::optional<std::string> busAddress) : busAddress_(std::move(busAddress)) {}

// Cancelling first means the join below does not wait on a reader nobody touches.
FprintdClient::~FprintdClient() {
    cancel();
    finishThread();
}

// Reports the first thing missing. No connection, or no default device, gives noService, except
// for fprintd's NoSuchDevice, which gives noDevice. A ListEnrolledFingers failure gives
// notEnrolled for NoEnrolledPrints and noDevice otherwise.
FprintdClient::Availability FprintdClient::availability() const {
    Error error;
    auto connection = connect(busAddress_, error);
    if (!connection)
        return Availability::noService;
    auto device = defaultDevice(connection.get(), nullptr, error);
    if (!device)
        return fprintdError(error) == "NoSuchDevice" ? Availability::noDevice : Availability::noService;
    auto fingers = call(connection.get(), *device, deviceInterface, "ListEnrolledFingers",
                        g_variant_new("(s)", ""), G_VARIANT_TYPE("(as)"), nullptr, error);
    if (!fingers)
        return fprintdError(error) == "NoEnrolledPrints" ? Availability::notEnrolled : Availability::noDevice;
    // The reply is a tuple holding one string array; an empty array also counts as notEnrolled.
    GVariant* list = g_variant_get_child_value(fingers.get(), 0);
    const bool any = g_variant_n_children(list) > 0;
    g_variant_unref(list);
    return any ? Availability::available : Availability::notEnrolled;
}

void FprintdClient::verify(Done done) {
    cancel();
    finishThread();
    auto verification = std::make_shared<Verification>();
    // running_ and the thread share this Verification. The lambda keeps its own copy, along with
    // the address, so the thread never reads the client's members.
    running_ = verification;
    // Not background work a screen waits for: it lasts until someone touches the reader.
    thread_ = std::thread([verification, address = busAddress_, done = std::move(done)]() mutable {
        GMainContext* context = g_main_context_new();
        // Pushed as thread default so that the signal subscription made in run() dispatches
        // onStatus on this context.
        g_main_context_push_thread_default(context);
        const Outcome outcome = verification->run(address, context);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
        // done is posted only after the device is released. The closure holds only done and the
        // outcome, not the client.
        RunLoop::main().async([done = std::move(done), outcome] { done(outcome); });
    });
}

void FprintdClient::cancel() {
    if (running_)
        running_->cancel();
}

// Resetting running_ after the join stops cancel() from reaching a verification that has finished.
void FprintdClient::finishThread() {
    if (thread_.joinable())
        thread_.join();
    running_.reset();
}

}  // namespace ui
