#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace ui {

// The desktop's fingerprint reader, through fprintd on the system D-Bus. Nothing here decides
// anything itself: fprintd matches the finger against the prints enrolled for the user who runs
// the program. Main thread only; a verification talks to the bus on a thread of its own.
class FprintdClient {
  public:
    enum class Availability { available, noService, noDevice, notEnrolled };
    enum class Outcome { match, noMatch, unavailable, cancelled };
    using Done = std::function<void(Outcome)>;

    // `busAddress`: the D-Bus address to find fprintd on; none takes the system bus
    // ($DBUS_SYSTEM_BUS_ADDRESS, else its usual socket).
    explicit FprintdClient(std::optional<std::string> busAddress = std::nullopt);
    // Ends a running verification (its device is released) and waits for its thread.
    ~FprintdClient();
    FprintdClient(const FprintdClient&) = delete;
    FprintdClient& operator=(const FprintdClient&) = delete;

    // Whether a reader answers and holds prints of this user; asks the bus and waits for it.
    Availability availability() const;

    // Claims the default reader and verifies any enrolled finger; `done` runs once, on the main
    // queue. A verification still running is cancelled first.
    void verify(Done done);
    // Ends the running verification: its `done` hears `cancelled` (unless it had an outcome).
    void cancel();

    struct Verification;

  private:
    void finishThread();

    std::optional<std::string> busAddress_;
    std::shared_ptr<Verification> running_;
    std::thread thread_;
};

}  // namespace ui
