/*
 * Holds the process-wide application object and drives its life cycle on demand. Each simulate
 * call moves state_ among active, inactive and background, telling the delegate and posting a
 * notification at every step. Background tasks get an expiry timer that runs only while in the
 * background. URLs go by lowercase scheme to registered handlers, with an optional fallback
 * opener.
 */
#include "platform/uikit/Application.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Window.h"

namespace ui {

namespace {

// The slot is a function-local static. shared() fills it lazily, and setShared(nullptr) empties it
// so the next shared() makes a fresh object.
std::shared_ptr<Application>& sharedSlot() {
    static std::shared_ptr<Application> slot;
    return slot;
}

}  // namespace

Application::~Application() {
    stopTaskTimers();
}

const std::shared_ptr<Application>& Application::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        slot = std::make_shared<Application>();
    }
    return slot;
}

void Application::setShared(std::shared_ptr<Application> application) {
    sharedSlot() = std::move(application);
}

void Application::post(const char* name) {
    NotificationCenter::defaultCenter().post(name, nullptr);
}

bool Application::launch(const Dictionary& options) {
    // Holds a strong reference for the duration, so a delegate that replaces the shared slot
    // cannot destroy this object mid-call; the same pattern recurs below.
    auto keep = weak_from_this().lock();
    // Without a delegate, launch succeeds. The notification is posted and the app becomes active
    // whatever the result.
    bool result = delegate_ ? delegate_->didFinishLaunchingWithOptions(*this, options) : true;
    post(didFinishLaunchingNotification);
    simulateBecomeActive();
    return result;
}

void Application::requestActivation() {
    post(activationRequestedNotification);
}

void Application::simulateResignActive() {
    if (state_ != ApplicationState::active) {
        return;
    }
    auto keep = weak_from_this().lock();
    state_ = ApplicationState::inactive;
    if (delegate_) {
        delegate_->applicationWillResignActive(*this);
    }
    post(willResignActiveNotification);
}

void Application::simulateEnterBackground() {
    if (state_ == ApplicationState::background) {
        return;
    }
    auto keep = weak_from_this().lock();
    // Entering the background first resigns active, which does nothing when already inactive, and
    // then starts timers for tasks begun earlier.
    simulateResignActive();
    state_ = ApplicationState::background;
    if (delegate_) {
        delegate_->applicationDidEnterBackground(*this);
    }
    post(didEnterBackgroundNotification);
    startTaskTimers();
}

void Application::simulateBecomeActive() {
    if (state_ == ApplicationState::active) {
        return;
    }
    auto keep = weak_from_this().lock();
    // From the background the app passes through inactive, with its foreground callbacks, before
    // becoming active; from inactive it goes straight to active. Expiry timers stop on the way.
    if (state_ == ApplicationState::background) {
        stopTaskTimers();
        state_ = ApplicationState::inactive;
        if (delegate_) {
            delegate_->applicationWillEnterForeground(*this);
        }
        post(willEnterForegroundNotification);
    }
    state_ = ApplicationState::active;
    if (delegate_) {
        delegate_->applicationDidBecomeActive(*this);
    }
    post(didBecomeActiveNotification);
}

void Application::simulateTerminate() {
    // Nothing changes state_ and nothing guards repeats, so each call repeats the callback and
    // notification.
    auto keep = weak_from_this().lock();
    if (delegate_) {
        delegate_->applicationWillTerminate(*this);
    }
    post(willTerminateNotification);
}

void Application::sendEvent(const Event& event) {
    // The event goes to the window of the first touch that has a WindowBase window; an event with
    // no such touch is dropped.
    for (auto& touch : event.allTouches()) {
        if (auto window = std::dynamic_pointer_cast<WindowBase>(touch->window())) {
            window->sendEvent(event);
            return;
        }
    }
}

// --- background tasks

BackgroundTaskIdentifier Application::beginBackgroundTask(std::function<void()> expirationHandler) {
    BackgroundTaskIdentifier id = nextTask_++;
    tasks_[id] = {std::move(expirationHandler), nullptr};
    // Outside the background no timer starts here; it starts when the app enters the background.
    if (state_ == ApplicationState::background) {
        startTaskTimers();
    }
    return id;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier identifier) {
    auto it = tasks_.find(identifier);
    if (it == tasks_.end()) {
        return;
    }
    if (it->second.timer) {
        it->second.timer->invalidate();
    }
    tasks_.erase(it);
}

void Application::startTaskTimers() {
    std::weak_ptr<Responder> weak = weak_from_this();
    for (auto& [id, task] : tasks_) {
        // A running timer is left alone, so repeated calls do not restart a task's countdown.
        if (task.timer) {
            continue;
        }
        BackgroundTaskIdentifier taskId = id;
        task.timer = RunLoop::main().asyncAfter(backgroundTimeLimit, [weak, taskId] {
            // The timer holds the app weakly and finds the task by id, so an ended task or a
            // destroyed app makes it do nothing.
            auto self = std::static_pointer_cast<Application>(weak.lock());
            if (!self) {
                return;
            }
            auto it = self->tasks_.find(taskId);
            if (it == self->tasks_.end()) {
                return;
            }
            // Clearing the timer first means endBackgroundTask() called from the handler finds no
            // timer to invalidate. The handler is copied out because ending the task erases the
            // entry that holds it.
            it->second.timer.reset();
            // The handler is expected to end the task; it may end it through its own identifier.
            if (auto expiration = it->second.expiration) {
                expiration();
            }
        });
    }
}

void Application::stopTaskTimers() {
    for (auto& [id, task] : tasks_) {
        if (task.timer) {
            task.timer->invalidate();
            task.timer.reset();
        }
    }
}

// --- URLs

std::string Application::schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) {
        return {};
    }
    std::string scheme = url.substr(0, colon);
    bool valid = std::isalpha(static_cast<unsigned char>(scheme[0])) &&
                 std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
                     return std::isalnum(c) || c == '+' || c == '-' || c == '.';
                 });
    if (!valid) {
        return {};
    }
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

void Application::registerURLHandler(const std::string& scheme, URLHandler handler) {
    // Keys are lowercased to match schemeOf(), and an empty handler removes the scheme.
    std::string key = scheme;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (handler) {
        urlHandlers_[key] = std::move(handler);
    } else {
        urlHandlers_.erase(key);
    }
}

bool Application::canOpenURL(const std::string& url) const {
    auto scheme = schemeOf(url);
    // A registered scheme answers yes; otherwise the fallback check decides, and with no fallback
    // the answer is no.
    if (!scheme.empty() && urlHandlers_.count(scheme) > 0) {
        return true;
    }
    return fallbackCanOpen_ && fallbackCanOpen_(url);
}

void Application::setFallbackURLOpener(URLHandler canOpen, URLHandler open) {
    fallbackCanOpen_ = std::move(canOpen);
    fallbackOpen_ = std::move(open);
}

void Application::openURL(const std::string& url, const Dictionary& options,
                          std::function<void(bool)> completion) {
    bool opened = false;
    auto it = urlHandlers_.find(schemeOf(url));
    if (it != urlHandlers_.end()) {
        // The handler is copied before the call, so a handler that changes the registration does
        // not destroy itself while running.
        auto handler = it->second;
        opened = handler(url);
    } else if (fallbackOpen_) {
        opened = fallbackOpen_(url);
    }
    if (completion) {
        // The completion runs later on the main run loop, never inside openURL(), even when
        // opening was immediate.
        RunLoop::main().async([completion = std::move(completion), opened] { completion(opened); });
    }
}

bool Application::simulateOpenURL(const std::string& url, const Dictionary& options) {
    auto keep = weak_from_this().lock();
    return delegate_ ? delegate_->openURL(*this, url, options) : false;
}

}  // namespace ui
