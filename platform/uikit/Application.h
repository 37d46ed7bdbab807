#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Timer.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/ApplicationDelegate.h"
#include "platform/uikit/Event.h"
#include "platform/uikit/Responder.h"

namespace ui {

class Window;

enum class ApplicationState { active, inactive, background };
enum class UserInterfaceIdiom { phone, pad };
enum class InterfaceOrientation { portrait, portraitUpsideDown, landscapeLeft, landscapeRight };

using BackgroundTaskIdentifier = std::uint64_t;

// The one application object: its state and life cycle, the key window, background tasks, URL
// opening and the device it runs on. A subclass (made shared with `setShared` before launch) may
// override `sendEvent` to see every event before the windows get it.
//
// The state changes as on the platform: launching ends active; going to the background passes
// through inactive (will-resign-active, did-enter-background); coming back passes through
// will-enter-foreground and did-become-active. Each step calls the delegate and then posts the
// matching notification on the default centre.
class Application : public Responder {
  public:
    static constexpr const char* didFinishLaunchingNotification =
        "UIApplicationDidFinishLaunchingNotification";
    static constexpr const char* willResignActiveNotification = "UIApplicationWillResignActiveNotification";
    static constexpr const char* didEnterBackgroundNotification =
        "UIApplicationDidEnterBackgroundNotification";
    static constexpr const char* willEnterForegroundNotification =
        "UIApplicationWillEnterForegroundNotification";
    static constexpr const char* didBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
    static constexpr const char* willTerminateNotification = "UIApplicationWillTerminateNotification";
    // The person asked for the application from outside its window (a click on one of its desktop
    // notifications): the host brings the window to the front.
    static constexpr const char* activationRequestedNotification = "KavroApplicationActivationRequested";

    static constexpr BackgroundTaskIdentifier invalidBackgroundTask = 0;
    // How long background tasks may run once the application is in the background.
    static constexpr double backgroundTimeLimit = 30;

    Application() = default;
    ~Application() override;

    // Made on first use when none was set.
    static const std::shared_ptr<Application>& shared();
    // Installs the process's application object (a subclass); null goes back to a fresh default.
    static void setShared(std::shared_ptr<Application> application);

    // Held for the life of the application, as the platform's start-up keeps it.
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

    // Calls the delegate's didFinishLaunchingWithOptions, posts did-finish-launching, then becomes active.
    bool launch(const Dictionary& options = {});
    ApplicationState applicationState() const { return state_; }
    void simulateResignActive();
    void simulateEnterBackground();
    void simulateBecomeActive();
    void simulateTerminate();
    // Posts activationRequestedNotification.
    void requestActivation();

    // Every event passes here; the default hands it to the window of its touches.
    virtual void sendEvent(const Event& event);

    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    void setKeyWindow(const std::shared_ptr<Window>& window) { keyWindow_ = window; }

    // The handler runs when the application has been in the background for backgroundTimeLimit
    // seconds while the task is still open.
    BackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expirationHandler);
    void endBackgroundTask(BackgroundTaskIdentifier identifier);
    std::size_t openBackgroundTaskCount() const { return tasks_.size(); }

    // URLs open through handlers registered by scheme (lower case, without ':'); the handler
    // answers whether it opened the URL.
    using URLHandler = std::function<bool(const std::string& url)>;
    void registerURLHandler(const std::string& scheme, URLHandler handler);
    bool canOpenURL(const std::string& url) const;
    // The completion gets the handler's answer on the main queue (false without a handler).
    void openURL(const std::string& url, const Dictionary& options = {},
                 std::function<void(bool)> completion = {});
    // Where URLs without a handler of their own go (the services layer's opener); both answer
    // whether the URL can be, or was, opened.
    void setFallbackURLOpener(URLHandler canOpen, URLHandler open);
    // A URL arriving from outside: the delegate's openURL.
    bool simulateOpenURL(const std::string& url, const Dictionary& options = {});

    UserInterfaceIdiom userInterfaceIdiom() const { return idiom_; }
    void setUserInterfaceIdiom(UserInterfaceIdiom idiom) { idiom_ = idiom; }
    // The status bar's orientation; a host or a test that turns the device sets it beside the
    // window's new size.
    InterfaceOrientation statusBarOrientation() const { return orientation_; }
    void setStatusBarOrientation(InterfaceOrientation orientation) { orientation_ = orientation; }
    bool isPortrait() const {
        return orientation_ == InterfaceOrientation::portrait ||
               orientation_ == InterfaceOrientation::portraitUpsideDown;
    }
    int systemMajorVersion() const { return systemMajorVersion_; }
    void setSystemMajorVersion(int version) { systemMajorVersion_ = version; }
    int applicationIconBadgeNumber() const { return badgeNumber_; }
    void setApplicationIconBadgeNumber(int number) { badgeNumber_ = number < 0 ? 0 : number; }

  private:
    struct Task {
        std::function<void()> expiration;
        std::shared_ptr<Timer> timer;
    };

    void post(const char* name);
    void startTaskTimers();
    void stopTaskTimers();
    static std::string schemeOf(const std::string& url);

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::inactive;
    std::weak_ptr<Window> keyWindow_;
    std::map<BackgroundTaskIdentifier, Task> tasks_;
    BackgroundTaskIdentifier nextTask_ = 1;
    std::map<std::string, URLHandler> urlHandlers_;
    URLHandler fallbackCanOpen_;
    URLHandler fallbackOpen_;
    UserInterfaceIdiom idiom_ = UserInterfaceIdiom::phone;
    InterfaceOrientation orientation_ = InterfaceOrientation::portrait;
    int systemMajorVersion_ = 17;
    int badgeNumber_ = 0;
};

}  // namespace ui
