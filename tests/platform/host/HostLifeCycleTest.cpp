#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/DesktopHost.h"
#include "tests/platform/host/HostTestWindow.h"

namespace ui::test {
namespace {

struct Recorder : ApplicationDelegate {
    std::vector<std::string> calls;
    void applicationWillResignActive(Application&) override { calls.push_back("resign"); }
    void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { calls.push_back("foreground"); }
    void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
    void applicationWillTerminate(Application&) override { calls.push_back("terminate"); }
};

void pushWindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    SDL_PushEvent(&event);
}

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
    const auto window = [](Uint8 what) { return [what] { pushWindowEvent(what); }; };
    const std::vector<Step> steps{
        {"focus lost", window(SDL_WINDOWEVENT_FOCUS_LOST), ApplicationState::inactive, false, {"resign"}},
        {"focus back", window(SDL_WINDOWEVENT_FOCUS_GAINED), ApplicationState::active, false, {"active"}},
        {"minimised",
         window(SDL_WINDOWEVENT_MINIMIZED),
         ApplicationState::background,
         true,
         {"resign", "background"}},
        // A minimised window that gets the keyboard is still minimised.
        {"focus while minimised",
         window(SDL_WINDOWEVENT_FOCUS_GAINED),
         ApplicationState::background,
         true,
         {}},
        {"restored",
         window(SDL_WINDOWEVENT_RESTORED),
         ApplicationState::active,
         false,
         {"foreground", "active"}},
        {"minimised again",
         window(SDL_WINDOWEVENT_MINIMIZED),
         ApplicationState::background,
         true,
         {"resign", "background"}},
        // No window manager to restore it: a click on the window is the person coming back.
        {"pressed", pushPress, ApplicationState::active, false, {"foreground", "active"}},
    };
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
    Application::shared()->simulateEnterBackground();
    EXPECT_TRUE(host.isMinimized());

    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    host.step(0);
    EXPECT_EQ(Application::shared()->applicationState(), ApplicationState::active);
    EXPECT_FALSE(host.isMinimized());
}

TEST_F(HostLifeCycleTest, ClosingTheWindowTerminatesThroughTheBackground) {
    DesktopHost host;
    ASSERT_TRUE(host.open()) << host.error();
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(host.run(), 0);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"resign", "background", "terminate"}));
    // The host's own leaving is no reason to minimise.
    EXPECT_FALSE(host.isMinimized());
}

}  // namespace
}  // namespace ui::test
