#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Timer.h"
#include "platform/uikit/Application.h"

// The application object: every touch that begins or ends restarts a 600-second idle timer; when it
// runs out the application locks itself (or goes to the background when it cannot sign in again).
class CheckIdleUIApplication : public ui::Application {
  public:
    static constexpr double idleTime = 600.0;

    // The process's application object, when it is one of these.
    static std::shared_ptr<CheckIdleUIApplication> shared();

    void sendEvent(const ui::Event& event) override;

    // Stops the running timer; then, unless `check` is on and a lock screen is shown, starts a new one.
    virtual void resetIdleTimer(bool check);
    virtual void idleTimerExceeded();
    // Stops the idle timer (entering the background).
    void stopIdleTimer();

    std::optional<double> lastTouchTime;
    std::shared_ptr<ui::Timer> idleTimer;
};
