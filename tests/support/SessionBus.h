#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A private D-Bus session bus (dbus-daemon) for one test, and the programs that serve on it (a
// mock notification service, a real one): nothing of the machine's own desktop is reached. Each
// program gets DBUS_SESSION_BUS_ADDRESS; all stop with the bus.
class SessionBus {
  public:
    SessionBus() = default;
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;
    ~SessionBus();

    // Starts the bus; false with error() when it did not.
    bool start();
    void stop();
    const std::string& address() const { return address_; }
    const std::string& error() const { return error_; }

    // Starts a program on the bus (its output goes to `log` when given); false when it could not.
    bool spawn(const std::vector<std::string>& args,
               const std::vector<std::pair<std::string, std::string>>& environment = {},
               const std::filesystem::path& log = {});
    // Runs a program on the bus to its end; its standard output, or none when it failed.
    std::optional<std::string> run(const std::vector<std::string>& args,
                                   const std::vector<std::pair<std::string, std::string>>& environment = {});
    // Starts an X server of its own (Xvfb, no window manager) with the bus; its display (":N"), or
    // none when it did not start. It writes to `log`.
    std::optional<std::string> startDisplay(const std::filesystem::path& log);
    // Whether a name is owned on the bus.
    bool hasOwner(const std::string& name);

  private:
    std::string address_;
    std::string error_;
    pid_t daemon_ = -1;
    std::vector<pid_t> children_;
};

}  // namespace testsupport
