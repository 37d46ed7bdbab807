/*
 * Tests the application object through a controller harness, which supplies the application, a
 * simulated clock and simulated touches. A recording delegate and notification observers append to
 * one shared log, so the lifecycle test can compare the exact order of delegate calls and posted
 * notifications against a table of steps. Other tests check that background tasks expire against
 * the harness clock, that URLs open through registered schemes, that an application subclass can
 * intercept events, and the device settings and badge.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application.h"
#include "tests/support/ControllerHarness.h"

using namespace ui;
using ui::test::ControllerHarness;

namespace {

using Log = std::shared_ptr<std::vector<std::string>>;

// Appends one line per callback to a log it shares with the test; returning true from launch and
// URL opening lets those calls succeed so their effects can be checked.
class RecordingDelegate : public ApplicationDelegate {
  public:
    explicit RecordingDelegate(Log log) : log_(std::move(log)) {}
    bool didFinishLaunchingWithOptions(Application&, const Dictionary& options) override {
        // Logs the number of options, so launching with a single key records "didFinishLaunching
        // 1".
        log_->push_back("didFinishLaunching " + std::to_string(options.size()));
        return true;
    }
    void applicationWillResignActive(Application&) override { log_->push_back("willResignActive"); }
    void applicationDidEnterBackground(Application&) override { log_->push_back("didEnterBackground"); }
    void applicationWillEnterForeground(Application&) override { log_->push_back("willEnterForeground"); }
    void applicationDidBecomeActive(Application&) override { log_->push_back("didBecomeActive"); }
    bool openURL(Application&, const std::string& url, const Dictionary&) override {
        log_->push_back("openURL " + url);
        return true;
    }

  private:
    Log log_;
};

// An application subclass that sees every event first, as an idle timer does.
class WatchingApplication : public Application {
  public:
    std::vector<TouchPhase> phases;
    // Calls the base first so the event is still delivered, then records the phase of each touch;
    // one press, move and release yields began, moved, ended.
    void sendEvent(const Event& event) override {
        Application::sendEvent(event);
        for (auto& t : event.allTouches()) {
            phases.push_back(t->phase());
        }
    }
};

}  // namespace

TEST(Application, StatesChangeWithDelegateCallsAndNotificationsInOrder) {
    ControllerHarness h;
    auto log = std::make_shared<std::vector<std::string>>();
    auto app = h.application();
    app->setDelegate(std::make_shared<RecordingDelegate>(log));
    // Each observer is registered under log.get(), so the single removeObserver call at the end
    // drops all four.
    for (const char* name :
         {Application::willResignActiveNotification, Application::didEnterBackgroundNotification,
          Application::willEnterForegroundNotification, Application::didBecomeActiveNotification}) {
        NotificationCenter::defaultCenter().addObserver(
            log.get(), name, [log](const Notification& n) { log->push_back("posted " + n.name); });
    }

    struct Step {
        std::function<void()> act;
        ApplicationState state;
        std::vector<std::string> calls;
    };
    // Each step gives the state expected after the action and the exact log. Entering the
    // background twice adds nothing the second time. Returning from the background goes through
    // willEnterForeground, while becoming active from inactive does not. Launching logs
    // didBecomeActive with no willEnterForeground.
    const Step steps[] = {
        {[&] {
             app->launch({{"key", Value(1)}});
         },
         ApplicationState::active,
         {"didFinishLaunching 1", "didBecomeActive", "posted UIApplicationDidBecomeActiveNotification"}},
        {[&] { app->simulateEnterBackground(); },
         ApplicationState::background,
         {"willResignActive", "posted UIApplicationWillResignActiveNotification", "didEnterBackground",
          "posted UIApplicationDidEnterBackgroundNotification"}},
        {[&] { app->simulateEnterBackground(); }, ApplicationState::background, {}},
        {[&] { app->simulateBecomeActive(); },
         ApplicationState::active,
         {"willEnterForeground", "posted UIApplicationWillEnterForegroundNotification", "didBecomeActive",
          "posted UIApplicationDidBecomeActiveNotification"}},
        {[&] { app->simulateResignActive(); },
         ApplicationState::inactive,
         {"willResignActive", "posted UIApplicationWillResignActiveNotification"}},
        {[&] { app->simulateBecomeActive(); },
         ApplicationState::active,
         {"didBecomeActive", "posted UIApplicationDidBecomeActiveNotification"}},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        // Cleared before each step so the comparison covers only that step's calls.
        log->clear();
        steps[i].act();
        EXPECT_EQ(app->applicationState(), steps[i].state);
        EXPECT_EQ(*log, steps[i].calls);
    }
    // Without this the observers stay registered with the default center and keep appending on
    // later posts.
    NotificationCenter::defaultCenter().removeObserver(log.get());
}

TEST(Application, BackgroundTasksExpireOnlyInTheBackground) {
    ControllerHarness h;
    auto app = h.application();
    app->launch();
    // Initialised before the task begins because the expiry handler captures it by reference and
    // resets it.
    BackgroundTaskIdentifier task = Application::invalidBackgroundTask;
    int expired = 0;
    task = app->beginBackgroundTask([&] {
        ++expired;
        app->endBackgroundTask(task);
        task = Application::invalidBackgroundTask;
    });
    EXPECT_NE(task, Application::invalidBackgroundTask);
    // Time spent while active does not count: twice the limit passes without expiry.
    h.advance(Application::backgroundTimeLimit * 2);
    EXPECT_EQ(expired, 0);

    app->simulateEnterBackground();
    // One unit short of the limit after entering the background does not expire the task; the next
    // unit does, and the handler's own endBackgroundTask leaves no open task.
    h.advance(Application::backgroundTimeLimit - 1);
    EXPECT_EQ(expired, 0);
    h.advance(1);
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(task, Application::invalidBackgroundTask);
    EXPECT_EQ(app->openBackgroundTaskCount(), 0u);
}

TEST(Application, URLsOpenThroughRegisteredSchemes) {
    ControllerHarness h;
    auto app = h.application();
    std::vector<std::string> opened;
    app->registerURLHandler("tel", [&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // Scheme matching ignores case, and a string with no scheme separator cannot be opened.
    EXPECT_TRUE(app->canOpenURL("TEL:0101234"));
    EXPECT_FALSE(app->canOpenURL("mailto:a@b.c"));
    EXPECT_FALSE(app->canOpenURL("no scheme"));

    std::vector<bool> answers;
    app->openURL("tel:0101234", {}, [&](bool ok) { answers.push_back(ok); });
    app->openURL("mailto:a@b.c", {}, [&](bool ok) { answers.push_back(ok); });
    // Completions are held until the harness settles and then run in call order; the unregistered
    // mailto scheme answers false without reaching any handler.
    EXPECT_TRUE(answers.empty());  // answered on the main queue
    h.settle();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(opened, (std::vector<std::string>{"tel:0101234"}));

    auto log = std::make_shared<std::vector<std::string>>();
    app->setDelegate(std::make_shared<RecordingDelegate>(log));
    // A URL arriving from outside is passed to the delegate, which logs it and returns true.
    EXPECT_TRUE(app->simulateOpenURL("kavro://response?command=1"));
    EXPECT_EQ(*log, (std::vector<std::string>{"openURL kavro://response?command=1"}));
}

TEST(Application, ASubclassSeesEveryTouchBeforeTheWindowDeliversIt) {
    auto app = std::make_shared<WatchingApplication>();
    // Handing the subclass to the harness makes it the shared application, so every event passes
    // through its sendEvent.
    ControllerHarness h(UserInterfaceIdiom::phone, app);
    EXPECT_EQ(Application::shared(), app);
    auto touch = h.touchDown({10, 10});
    h.touchMove(touch, {20, 20});
    h.touchUp(touch);
    EXPECT_EQ(app->phases, (std::vector{TouchPhase::began, TouchPhase::moved, TouchPhase::ended}));
}

TEST(Application, DeviceSettingsAndBadge) {
    ControllerHarness h(UserInterfaceIdiom::pad);
    auto app = h.application();
    EXPECT_EQ(app->userInterfaceIdiom(), UserInterfaceIdiom::pad);
    // The pad window is 820 x 1180, and it is the key window.
    EXPECT_EQ(h.window()->bounds().size, (Size{820, 1180}));
    EXPECT_EQ(app->keyWindow(), h.appWindow());
    EXPECT_TRUE(h.appWindow()->isKeyWindow());
    // A negative badge number is stored as 0.
    app->setApplicationIconBadgeNumber(-3);
    EXPECT_EQ(app->applicationIconBadgeNumber(), 0);
    app->setApplicationIconBadgeNumber(7);
    EXPECT_EQ(app->applicationIconBadgeNumber(), 7);
    EXPECT_GE(app->systemMajorVersion(), 8);
}
