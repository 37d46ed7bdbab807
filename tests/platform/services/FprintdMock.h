/*
 * Runs a throwaway dbus-daemon on a socket in a fresh temporary folder and, unless told otherwise,
 * a dbusmock process with the fprintd template attached to it as its system bus; tests hand
 * address() to the client. The test side talks to the mock over its own lazily opened GDBus
 * connection, driving the template's control interface and reading back per-object call logs.
 * start waits for the socket and then for the service name, since both come up in other processes.
 * stop, also run by the destructor, kills both processes, closes the connection and deletes the
 * folder.
 */
#pragma once

// fprintd stood in for by python-dbusmock (its template fprintd.py beside this file) on a private
// bus of its own: the client is pointed at that bus, never at the machine's system bus.

#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/DevServerProcess.h"

namespace ui::test {

class FprintdMock {
  public:
    // The fprintd manager's object path; the template's control methods are called on it.
    static constexpr const char* manager = "/net/reactivated/Fprint/Manager";

    FprintdMock() = default;
    FprintdMock(const FprintdMock&) = delete;
    FprintdMock& operator=(const FprintdMock&) = delete;
    // Destruction runs stop, so a start that failed halfway leaves no process or folder behind.
    ~FprintdMock() { stop(); }

    // A private bus, and on it the service when `withService`; false with error() when either did
    // not come up.
    bool start(bool withService = true) {
        namespace fs = std::filesystem;
        // The folder name joins the process id and a random number, so several mocks in one
        // process, as the availability test makes, or parallel runs never share a socket.
        root_ = fs::temp_directory_path() / ("kavro-fprintd-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(std::random_device{}()));
        fs::create_directories(root_);
        const fs::path config = root_ / "bus.conf";
        // The config makes a system-type bus listening only on this folder's socket, with a policy
        // allowing any name to be owned and any message sent, so the mock can take the fprintd
        // name.
        std::ofstream(config)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>system</type><listen>unix:path="
            << (root_ / "bus").string()
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy></busconfig>\n";
        // The daemon gets no extra environment; like every spawned child, its output goes to
        // /dev/null.
        bus_ = spawn({"dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + config.string()}, {});
        // The socket file appearing is the sign the daemon listens. bus_ <= 0 covers a failed
        // fork; an exec failure only shows up as the socket never appearing, after the full wait.
        if (bus_ <= 0 || !waitFor([&] { return fs::exists(root_ / "bus"); })) {
            error_ = "dbus-daemon did not listen (scripts/setup installs it)";
            return false;
        }
        // The unix:path= form that GDBus and the client both take.
        address_ = "unix:path=" + (root_ / "bus").string();
        if (!withService)
            return true;
        const auto templateFile =
            testsupport::DevServerProcess::sourceFolder() / "tests" / "platform" / "services" / "fprintd.py";
        // Debian's own interpreter, which has python3-dbusmock.
        mock_ = spawn({"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", templateFile.string()},
                      {{"DBUS_SYSTEM_BUS_ADDRESS", address_}});
        // Owning the name means the template has loaded and its objects answer calls.
        if (mock_ <= 0 || !waitFor([&] { return hasOwner("net.reactivated.Fprint"); })) {
            error_ = "the fprintd mock did not take its name (scripts/setup installs python3-dbusmock)";
            return false;
        }
        return true;
    }

    void stop() {
        // The mock is killed before the bus it is on; each pid is reaped and set back to -1, so a
        // second stop does nothing.
        for (pid_t* pid : {&mock_, &bus_}) {
            if (*pid > 0) {
                ::kill(*pid, SIGTERM);
                ::waitpid(*pid, nullptr, 0);
                *pid = -1;
            }
        }
        if (connection_) {
            // The connection is closed before its last reference is dropped.
            g_dbus_connection_close_sync(connection_, nullptr, nullptr);
            g_object_unref(connection_);
            connection_ = nullptr;
        }
        if (!root_.empty()) {
            std::error_code ignored;
            // Removal errors are ignored; a leftover folder does not fail the test.
            std::filesystem::remove_all(root_, ignored);
            root_.clear();
        }
    }

    const std::string& address() const { return address_; }
    const std::string& error() const { return error_; }

    // The template's state from the start: no devices, no calls.
    void reset() { call(manager, "org.freedesktop.DBus.Mock", "Reset", nullptr); }
    // A reader; its object path.
    std::string addDevice(const std::string& name = "Fingerprint Reader") {
        auto answer = call(manager, "org.freedesktop.DBus.Mock", "AddDevice",
                           g_variant_new("(sis)", name.c_str(), 5, "press"));
        // A reply that is not one object path, including the empty tuple call returns on failure,
        // gives an empty string.
        if (!g_variant_is_of_type(answer.get(), G_VARIANT_TYPE("(o)")))
            return {};
        const gchar* path = nullptr;
        // "&o" borrows the string from the reply; it is copied into the returned std::string while
        // answer is still alive.
        g_variant_get(answer.get(), "(&o)", &path);
        return path;
    }
    void setEnrolledFingers(const std::string& device, const std::vector<std::string>& fingers) {
        // The "@as" slot takes the floating array from strings(), so the call consumes it with no
        // separate unref.
        call(manager, "org.freedesktop.DBus.Mock", "SetEnrolledFingers",
             g_variant_new("(o@as)", device.c_str(), strings(fingers)));
    }
    void setVerifyResults(const std::string& device, const std::vector<std::string>& results) {
        call(manager, "org.freedesktop.DBus.Mock", "SetVerifyResults",
             g_variant_new("(o@as)", device.c_str(), strings(results)));
    }
    // The names of the methods the object was called with, in order.
    std::vector<std::string> calls(const std::string& path) {
        // The log is read from whichever object path is given, e.g. a device path from addDevice.
        auto answer = call(path, "org.freedesktop.DBus.Mock", "GetCalls", nullptr);
        std::vector<std::string> names;
        // On failure call returns "()", which fails this check and yields an empty list.
        if (!g_variant_is_of_type(answer.get(), G_VARIANT_TYPE("(a(tsav))")))
            return names;
        GVariantIter* iter = nullptr;
        g_variant_get(answer.get(), "(a(tsav))", &iter);
        guint64 time = 0;
        const gchar* name = nullptr;
        GVariantIter* args = nullptr;
        // Each entry is a timestamp, a method name and its arguments; only the name is kept.
        // g_variant_iter_loop frees the previous round's values itself, so only the outer iterator
        // is freed afterwards.
        while (g_variant_iter_loop(iter, "(t&sav)", &time, &name, &args))
            names.push_back(name);
        g_variant_iter_free(iter);
        return names;
    }

    // Polls until `done` holds (a few seconds at most): for states reached on another process.
    static bool waitFor(const std::function<bool()>& done) {
        // 400 polls 25 ms apart: about 10 seconds at most.
        for (int i = 0; i < 400; ++i) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

  private:
    static GVariant* strings(const std::vector<std::string>& items) {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
        for (const auto& item : items)
            g_variant_builder_add(&builder, "s", item.c_str());
        // The array comes back floating, for a g_variant_new "@" slot to take over.
        return g_variant_builder_end(&builder);
    }

    GDBusConnection* connection() {
        if (!connection_) {
            // The address is a bare socket, so the connection must authenticate as a client and
            // register with the bus itself.
            auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
            // Opened on first use and reused until stop; on failure it stays null and is tried
            // again on the next call.
            connection_ =
                g_dbus_connection_new_for_address_sync(address_.c_str(), flags, nullptr, nullptr, nullptr);
        }
        return connection_;
    }

    bool hasOwner(const char* name) {
        if (!connection())
            return false;
        // Asks the bus daemon whether the name has an owner, with a 5-second timeout; any failure
        // counts as not owned.
        GVariant* answer = g_dbus_connection_call_sync(
            connection(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "NameHasOwner", g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 5000,
            nullptr, nullptr);
        if (!answer)
            return false;
        gboolean owned = FALSE;
        g_variant_get(answer, "(b)", &owned);
        g_variant_unref(answer);
        return owned;
    }

    struct VariantDeleter {
        void operator()(GVariant* value) const { g_variant_unref(value); }
    };
    using Variant = std::unique_ptr<GVariant, VariantDeleter>;

    // A call that must succeed: a failure fails the test, with the reason.
    Variant call(const std::string& path, const char* interface, const char* method, GVariant* parameters) {
        GError* error = nullptr;
        GVariant* answer = g_dbus_connection_call_sync(connection(), "net.reactivated.Fprint", path.c_str(),
                                                       interface, method, parameters, nullptr,
                                                       G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
        if (!answer) {
            ADD_FAILURE() << "fprintd mock: " << method << ": " << (error ? error->message : "?");
            g_clear_error(&error);
            // The test is marked failed but goes on: an empty tuple, sunk to a full reference,
            // lets the deleter unref it like a real reply.
            return Variant(g_variant_ref_sink(g_variant_new("()")));
        }
        return Variant(answer);
    }

    static pid_t spawn(const std::vector<std::string>& argv,
                       const std::vector<std::pair<std::string, std::string>>& environment) {
        const pid_t pid = ::fork();
        // In the child: stdin, stdout and stderr go to /dev/null, the extra variables are set and
        // the program replaces the process; exit status 127 means execvp could not run it.
        if (pid == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            for (const auto& [name, value] : environment)
                ::setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> args;
            for (const auto& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execvp(args[0], args.data());
            ::_exit(127);
        }
        // The parent gets the child's pid, or -1 when fork failed.
        return pid;
    }

    std::filesystem::path root_;
    std::string address_;
    std::string error_;
    // -1 marks a process that is not running.
    pid_t bus_ = -1;
    pid_t mock_ = -1;
    GDBusConnection* connection_ = nullptr;
};

}  // namespace ui::test
