/*
 * Checks how DesktopHost, on SDL's dummy video driver, turns window events into the shared
 * Application's states and delegate calls. Each test queues made-up SDL events, turns the host
 * once with step(0) or runs it, and then compares applicationState, isMinimized and the Recorder's
 * calls. SetUp installs the recorder as delegate before launching, then clears what launching
 * logged, so each test sees only the calls its own events cause. Application::shared() is one
 * object for the whole process, so each test starts from whatever state SetUp leaves it in.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/DesktopHost.h"
#include "tests/platform/host/HostTestWindow.h"

namespace ui::test {
namespace {

// Logs each delegate callback as a short word, in call order, so a test can compare a whole
// sequence at once.
struct Recorder : ApplicationDelegate {
    std::vector<std::string> calls;
    void applicationWillResignActive(Application&) override { calls.push_back("resign"); }
    void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { calls.push_back("foreground"); }
    void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
    void applicationWillTerminate(Application&) override { calls.push_back("terminate"); }
};

// Only queues the event on SDL's queue; nothing handles it until the host's next step or run.
void pushWindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    SDL_PushEvent(&event);
}

// Queues a press and then a release by reusing one event and changing only its type, so both carry
// the same left button and the point (100, 100).
void pushPress() {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 100;
    event.button.y = 100;
    SDL_PushEvent(&event);
    event.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&event);
}

// The window's states made up as SDL events on the dummy video driver.
class HostLifeCycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The delegate is set before launch so launching reports to the recorder; clearing its
        // calls right after drops those reports.
        Application::shared()->setDelegate(recorder);
        Application::shared()->launch();
        recorder->calls.clear();
    }
    void TearDown() override { ::unsetenv("SDL_VIDEODRIVER"); }

    HostTestWindow app;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(HostLifeCycleTest, WindowStatesAreTheApplicationsStates) {
    DesktopHost host;
    ASSERT_TRUE(host.open()) << host.error();
    struct Step {
        const char* name;
        std::function<void()> push;
        ApplicationState state;
        bool minimized;
        std::vector<std::string> calls;
    };
    // Wraps each event in a closure, so a step's event is queued only when that step's turn comes,
    // after the previous step has been checked.
    const auto window = [](Uint8 what) { return [what] { pushWindowEvent(what); }; };
    const std::vector<Step> steps{
        {"focus lost", window(SDL_WINDOWEVENT_FOCUS_LOST), ApplicationState::inactive, false, {"resign"}},
        {"focus back", window(SDL_WINDOWEVENT_FOCUS_GAINED), ApplicationState::active, false, {"active"}},
        // Out of sight the application stays connected: inactive, not in the background.
        {"minimised", window(SDL_WINDOWEVENT_MINIMIZED), ApplicationState::inactive, true, {"resign"}},
        // A minimised window that gets the keyboard is still minimised.
        {"focus while minimised", window(SDL_WINDOWEVENT_FOCUS_GAINED), ApplicationState::inactive, true, {}},
        {"restored", window(SDL_WINDOWEVENT_RESTORED), ApplicationState::active, false, {"active"}},
        {"hidden", window(SDL_WINDOWEVENT_HIDDEN), ApplicationState::inactive, true, {"resign"}},
        {"shown", window(SDL_WINDOWEVENT_SHOWN), ApplicationState::active, false, {"active"}},
        {"minimised again", window(SDL_WINDOWEVENT_MINIMIZED), ApplicationState::inactive, true, {"resign"}},
        // No window manager to restore it: a click on the window is the person coming back.
        {"pressed", pushPress, ApplicationState::active, false, {"active"}},
    };
    // The steps share one host and one application, so their order matters: "focus while
    // minimised" expects inactive and no calls only because "minimised" came just before it.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        recorder->calls.clear();
        step.push();
        host.step(0);
        EXPECT_EQ(Application::shared()->applicationState(), step.state);
        EXPECT_EQ(host.isMinimized(), step.minimized);
        EXPECT_EQ(recorder->calls, step.calls);
    }
}

TEST_F(HostLifeCycleTest, AnApplicationThatLeavesByItselfMinimisesTheWindow) {
    DesktopHost host;
    ASSERT_TRUE(host.open()) << host.error();
    host.step(0);  // the window shown
    // The host minimises its window as soon as the application goes to the background, before the
    // host takes another step.
    Application::shared()->simulateEnterBackground();
    EXPECT_TRUE(host.isMinimized());
    // The window manager tells of the minimising it was asked for: still in the background.
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    host.step(0);
    EXPECT_EQ(Application::shared()->applicationState(), ApplicationState::background);

    recorder->calls.clear();
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    host.step(0);
    EXPECT_EQ(Application::shared()->applicationState(), ApplicationState::active);
    EXPECT_FALSE(host.isMinimized());
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"foreground", "active"}));
}

TEST_F(HostLifeCycleTest, ClosingTheWindowTerminatesThroughTheBackground) {
    DesktopHost host;
    ASSERT_TRUE(host.open()) << host.error();
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    // The close is queued before run starts, so run takes it from the queue and returns its exit
    // status, expected to be 0.
    EXPECT_EQ(host.run(), 0);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"resign", "background", "terminate"}));
    // The host's own leaving is no reason to minimise.
    EXPECT_FALSE(host.isMinimized());
}

}  // namespace
}  // namespace ui::test
