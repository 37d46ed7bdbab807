/*
 * Tracks user inactivity by restarting an idle timer on each touch that begins or ends. When the
 * timer fires, the app either shows the lock screen over dismissed presented screens or, when no
 * re-login is possible, acts as if it resigned and entered the background. While the lock screen
 * is up a touch starts no timer.
 */
#include "core/CheckIdleUIApplication.h"

#include "core/AppDelegate.h"
#include "frameworks/communication/LoginManager.h"
#include "platform/foundation/Date.h"
#include "platform/uikit/NavigationController.h"

std::shared_ptr<CheckIdleUIApplication> CheckIdleUIApplication::shared() {
    return std::dynamic_pointer_cast<CheckIdleUIApplication>(ui::Application::shared());
}

void CheckIdleUIApplication::sendEvent(const ui::Event& event) {
    // The event is delivered normally before the idle bookkeeping.
    ui::Application::sendEvent(event);
    const auto& touches = event.allTouches();
    if (touches.empty())
        return;
    // Only the first touch's phase counts, and moving touches never restart the timer.
    auto phase = touches.front()->phase();
    if (phase == ui::TouchPhase::began || phase == ui::TouchPhase::ended) {
        lastTouchTime = ui::timeIntervalSince1970(ui::now());
        resetIdleTimer(true);
    }
}

void CheckIdleUIApplication::stopIdleTimer() {
    if (idleTimer)
        idleTimer->invalidate();
    // Cleared so a later check sees that no timer is pending.
    idleTimer.reset();
}

void CheckIdleUIApplication::resetIdleTimer(bool check) {
    // Any pending timer is cancelled first, so at most one is ever scheduled.
    stopIdleTimer();
    if (check) {
        auto app = std::dynamic_pointer_cast<AppDelegate>(delegate());
        if (app && app->isLockScreenShown())
            return;
    }
    // Held weakly so the pending timer does not keep the application object alive.
    std::weak_ptr<CheckIdleUIApplication> self =
        std::static_pointer_cast<CheckIdleUIApplication>(shared_from_this());
    idleTimer = ui::Timer::scheduledTimer(idleTime, false, [self](ui::Timer&) {
        if (auto app = self.lock())
            app->idleTimerExceeded();
    });
}

void CheckIdleUIApplication::idleTimerExceeded() {
    // Clears the fired timer, and no new one starts until the next touch.
    stopIdleTimer();
    auto app = std::dynamic_pointer_cast<AppDelegate>(delegate());
    if (!app)
        return;
    if (!app->loginManager || !app->loginManager->isReLoginPossible()) {
        // Nothing can sign in again behind a lock screen: leave as the user would.
        simulateResignActive();
        simulateEnterBackground();
        return;
    }
    // Presented screens are dismissed first, then the lock screen is put in place.
    app->dismissPresentedChains();
    app->changeLockScreen();
}
