#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/host/DesktopHost.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/TextField.h"
#include "tests/platform/host/HostTestWindow.h"
#include "tests/platform/host/TypingWindowManager.h"
#include "tests/platform/host/XvfbDisplay.h"

namespace ui::test {
namespace {

struct StateRecorder : ApplicationDelegate {
    std::vector<std::string> calls;
    void applicationWillResignActive(Application&) override { calls.push_back("resign"); }
    void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
    void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
};

// A window of the program's own on the test's display.
class HostOneWindowUnderXvfb : public XvfbTest {
  protected:
    HostTestWindow app;
};

unsigned long x11Window(DesktopHost& host) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_Window* window = SDL_GetWindowFromID(host.windowId());
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return 0;
    }
    return info.info.x11.window;
}

// The program's window on a real X server: the one window made at the start is the one that takes
// the first keys.
TEST_F(HostOneWindowUnderXvfb, KeysTypedAsSoonAsTheWindowShowsReachTheField) {
    auto recorder = std::make_shared<StateRecorder>();
    Application::shared()->setDelegate(recorder);
    Application::shared()->launch();
    auto field = std::make_shared<TextField>(Rect{20, 100, 300, 40});
    app.harness.show(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    recorder->calls.clear();

    {
        DesktopHost host;
        ASSERT_TRUE(host.open()) << host.error();
        const unsigned long shown = x11Window(host);
        ASSERT_NE(shown, 0u);
        // The first frame, painted into the window's surface.
        for (int i = 0; i < 200 && host.paintCount() == 0; ++i) {
            host.step(0.01);
        }
        ASSERT_GT(host.paintCount(), 0u);
        EXPECT_EQ(x11Window(host), shown) << "the window was made again";

        const std::string id = std::to_string(shown);
        const std::string type = "xdotool windowfocus --sync " + id + " type --delay 1 jiwoo.han";
        ASSERT_TRUE(run(type));
        for (int i = 0; i < 1000 && field->text() != "jiwoo.han"; ++i) {
            host.step(0.01);
        }
        EXPECT_EQ(field->text(), "jiwoo.han");
        EXPECT_EQ(x11Window(host), shown);
        EXPECT_EQ(Application::shared()->applicationState(), ApplicationState::active);
        for (const auto& call : recorder->calls) {
            EXPECT_NE(call, "background");
        }
    }
}

// Keys typed the moment the window appears reach the field, every one: here the window manager
// types them as it maps the window, so they come with the news that the window is shown.
TEST_F(HostOneWindowUnderXvfb, NoKeyTypedAsTheWindowAppearsIsLost) {
    Application::shared()->launch();
    auto field = std::make_shared<TextField>(Rect{20, 100, 300, 40});
    app.harness.show(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    TypingWindowManager manager(display(), "jiwoo");
    ASSERT_TRUE(manager.isManaging());

    DesktopHost host;
    ASSERT_TRUE(host.open()) << host.error();
    for (int i = 0; i < 500 && field->text() != "jiwoo"; ++i) {
        host.step(0.01);
    }
    EXPECT_EQ(field->text(), "jiwoo");
}

// A real window manager maps the window and gives it the keyboard afterwards, and the person types
// the moment it has it, before the program's first turn. The field takes the keys through work the
// launch queued (its first screen): the keys reach it all the same.
TEST_F(HostOneWindowUnderXvfb, KeysTypedOnceTheWindowManagerGivesTheFocusReachTheFirstScreensField) {
    Application::shared()->launch();
    auto field = std::make_shared<TextField>(Rect{20, 100, 300, 40});
    app.harness.show(field);
    RunLoop::main().async([field] { field->becomeFirstResponder(); });
    TypingWindowManager manager(display(), "jiwoo", TypingWindowManager::Typing::whenAsked);
    ASSERT_TRUE(manager.isManaging());

    DesktopHost host;
    ASSERT_TRUE(host.open()) << host.error();
    ASSERT_TRUE(manager.focusAndType());
    for (int i = 0; i < 500 && field->text() != "jiwoo"; ++i) {
        host.step(0.01);
    }
    EXPECT_EQ(field->text(), "jiwoo");
}

// While the window shows a stand-in for the screen to come (a launch cover), the keys typed wait
// for that screen and reach its field, in their order.
TEST_F(HostOneWindowUnderXvfb, KeysTypedWhileAStandInShowsReachTheScreenThatFollowsIt) {
    Application::shared()->launch();
    auto field = std::make_shared<TextField>(Rect{20, 100, 300, 40});
    app.harness.show(field);
    bool standingIn = true;
    TypingWindowManager manager(display(), "jiwoo", TypingWindowManager::Typing::whenAsked);
    ASSERT_TRUE(manager.isManaging());

    DesktopHost host;
    host.holdKeysWhile([&] { return standingIn; });
    ASSERT_TRUE(host.open()) << host.error();
    ASSERT_TRUE(manager.focusAndType());
    host.step(0);
    EXPECT_EQ(field->text(), "");
    // The screen that follows (the keyring answered, say): its field takes the keys.
    RunLoop::main().async([&] {
        standingIn = false;
        field->becomeFirstResponder();
    });
    for (int i = 0; i < 500 && field->text() != "jiwoo"; ++i) {
        host.step(0.01);
    }
    EXPECT_EQ(field->text(), "jiwoo");
}

// Shift turns the wheel sideways only while it is held in this window: released here, or released
// in another window the keyboard went to meanwhile, the wheel scrolls down again.
TEST_F(HostOneWindowUnderXvfb, ShiftTurnsTheWheelSidewaysOnlyWhileHeldHere) {
    Application::shared()->launch();
    auto list = std::make_shared<ScrollView>(Rect{0, 0, 390, 400});
    list->setContentSize({2000, 2000});
    app.harness.show(list);
    DesktopHost host;
    ASSERT_TRUE(host.open()) << host.error();
    for (int i = 0; i < 200 && host.paintCount() == 0; ++i) {
        host.step(0.01);
    }
    const std::string xdotool = "xdotool ";
    const std::string here = std::to_string(x11Window(host));
    const std::string root = rootWindow();
    const std::string wheelDown = " mousemove --window " + here + " 100 100 click 5";

    struct Case {
        const char* name;
        std::string keys;  // xdotool's commands, the window having the keyboard
        bool sideways;
    };
    const std::vector<Case> cases = {
        {"held", "keydown shift" + wheelDown + " keyup shift", true},
        {"released here", "keydown shift keyup shift" + wheelDown, false},
        // Away from the window: the desktop's keys go where the pointer is within the focus window.
        {"released in another window",
         "keydown shift windowfocus --sync " + root + " mousemove 5 5 keyup shift windowfocus --sync " +
             here + wheelDown,
         false},
        {"none", wheelDown, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->setContentOffset({0, 0});
        const std::string command = xdotool + "windowfocus --sync " + here + " " + c.keys;
        ASSERT_TRUE(run(command));
        for (int i = 0; i < 500 && list->contentOffset() == Point{0, 0}; ++i) {
            host.step(0.01);
        }
        EXPECT_EQ(list->contentOffset().x > 0, c.sideways);
        EXPECT_EQ(list->contentOffset().y > 0, !c.sideways);
    }
}

// The tablet's window (820 x 1180 points) on a 1280 x 1024 display: drawn smaller, all of it on the
// screen, a touch at its bottom edge the bottom of the tablet's screen.
TEST_F(HostOneWindowUnderXvfb, AWindowTallerThanTheDisplayIsScaledToFitIt) {
    app.window->setFrame({0, 0, 820, 1180});
    HostOptions options;
    options.device = HostDevice::tablet;
    DesktopHost host(options);
    ASSERT_TRUE(host.open()) << host.error();
    host.step(0);
    SDL_Window* window = SDL_GetWindowFromID(host.windowId());
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_DOUBLE_EQ(host.windowScale(), 0.867);
    EXPECT_EQ(width, 711);
    EXPECT_EQ(height, 1023);
    EXPECT_GE(y, 0);
    EXPECT_LE(y + height, 1024);
    EXPECT_GE(x, 0);
    EXPECT_LE(x + width, 1280);
    // The tablet keeps its size in points; a press near the window's bottom edge reaches what lies
    // at the bottom of the tablet's screen.
    EXPECT_EQ(app.window->bounds().size, (Size{820, 1180}));
    auto bar = std::make_shared<Control>(Rect{0, 1150, 820, 30});
    int pressed = 0;
    bar->addAction([&](Control&, const Event*) { ++pressed; }, ControlEvent::touchUpInside);
    app.harness.show(bar);
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = host.windowId();
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = width / 2;
    event.button.y = height - 5;
    SDL_PushEvent(&event);
    event.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&event);
    for (int i = 0; i < 100 && pressed == 0; ++i) {
        host.step(0.01);
    }
    EXPECT_EQ(pressed, 1);
}

// The click that gives the window the keyboard is a tap on what it lands on, as in every program of
// a Linux desktop: the person does not click twice.
TEST_F(HostOneWindowUnderXvfb, TheClickThatFocusesTheWindowTapsToo) {
    auto button = std::make_shared<Control>(Rect{20, 100, 300, 60});
    int pressed = 0;
    button->addAction([&](Control&, const Event*) { ++pressed; }, ControlEvent::touchUpInside);
    app.harness.show(button);
    DesktopHost host;
    ASSERT_TRUE(host.open()) << host.error();
    for (int i = 0; i < 200 && host.paintCount() == 0; ++i) {
        host.step(0.01);
    }
    // Another window has the keyboard (here the desktop's root window).
    const std::string xdotool = "xdotool ";
    const std::string away = xdotool + "windowfocus --sync " + rootWindow();
    ASSERT_TRUE(run(away));
    for (int i = 0; i < 20; ++i) {
        host.step(0.01);
    }
    // The focus and the click arrive together, as a window manager's click-to-focus sends them.
    const std::string id = std::to_string(x11Window(host));
    const std::string click =
        xdotool + "windowfocus " + id + " mousemove --window " + id + " 170 130 click 1";
    ASSERT_TRUE(run(click));
    for (int i = 0; i < 500 && pressed == 0; ++i) {
        host.step(0.01);
    }
    EXPECT_EQ(pressed, 1);
}

// A key typed right after the click that gives a field the keys reaches that field, though both came
// in one batch from the display.
TEST_F(HostOneWindowUnderXvfb, AKeyRightAfterAClickReachesTheFieldTheClickGaveTheKeysTo) {
    auto field = std::make_shared<TextField>(Rect{20, 100, 300, 40});
    app.harness.show(field);
    DesktopHost host;
    ASSERT_TRUE(host.open()) << host.error();
    for (int i = 0; i < 200 && host.paintCount() == 0; ++i) {
        host.step(0.01);
    }
    const std::string id = std::to_string(x11Window(host));
    const std::string clickAndType = "xdotool windowfocus --sync " + id + " mousemove --window " + id +
                                     " 60 120 click 1 type --delay 0 ab";
    ASSERT_TRUE(run(clickAndType));
    for (int i = 0; i < 500 && field->text() != "ab"; ++i) {
        host.step(0.01);
    }
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->text(), "ab");
}

// A window manager puts its frame around the window only after the window is shown, then moves it:
// the host fits the window again, so that frame and window together stay on the display.
TEST_F(HostOneWindowUnderXvfb, TheWindowIsFittedAgainOnceTheWindowManagersFrameIsKnown) {
    app.window->setFrame({0, 0, 820, 1180});
    HostOptions options;
    options.device = HostDevice::tablet;
    DesktopHost host(options);
    ASSERT_TRUE(host.open()) << host.error();
    host.step(0);
    SDL_Window* window = SDL_GetWindowFromID(host.windowId());
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    ASSERT_EQ(height, 1023) << "fitted with no frame";

    // The window manager's frame: a 25-pixel title bar; then it places the window.
    const std::string id = std::to_string(x11Window(host));
    const std::string frame =
        "xprop -id " + id + " -f _NET_FRAME_EXTENTS 32c -set _NET_FRAME_EXTENTS 0,0,25,0";
    ASSERT_TRUE(run(frame));
    const std::string move = "xdotool windowmove --sync " + id + " 100 25";
    ASSERT_TRUE(run(move));
    for (int i = 0; i < 500 && height == 1023; ++i) {
        host.step(0.01);
        SDL_GetWindowSize(window, &width, &height);
    }
    EXPECT_EQ(height, 998);
    EXPECT_EQ(width, 694);
    EXPECT_DOUBLE_EQ(host.windowScale(), 0.846);
    int top = 0;
    ASSERT_EQ(SDL_GetWindowBordersSize(window, &top, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(top, 25);
}

// Left alone, the window sleeps: no turn of the loop until something happens. Keys typed on the
// display still wake it at once, and so does the desktop asking the program to quit (SIGTERM).
TEST_F(HostOneWindowUnderXvfb, AnIdleWindowSleepsUntilKeysOrASignalCome) {
    Application::shared()->launch();
    auto field = std::make_shared<TextField>(Rect{20, 100, 300, 40});
    app.harness.show(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    RunLoop::main().useRealClock();

    DesktopHost host;
    ASSERT_TRUE(host.open()) << host.error();
    for (int i = 0; i < 200 && host.paintCount() == 0; ++i) {
        host.step(0.01);
    }
    ASSERT_GT(host.paintCount(), 0u);

    std::atomic<bool> typed = false;
    std::atomic<bool> quit = false;
    std::atomic<bool> sleptThroughTheSignal = false;
    field->addAction(
        [&](Control&, const Event*) {
            if (field->text() == "abc") {
                typed = true;
            }
        },
        ControlEvent::editingChanged);
    // A second with nothing to do, then the person types and the desktop ends the session.
    std::thread person;
    const std::uint64_t idleFrom = host.stepCount();
    std::uint64_t idleSteps = 0;
    RunLoop::main().asyncAfter(1.0, [&] {
        idleSteps = host.stepCount() - idleFrom;
        person = std::thread([&, id = std::to_string(x11Window(host))] {
            const std::string type = "xdotool windowfocus --sync " + id + " type --delay 20 abc";
            std::system(type.c_str());
            for (int i = 0; i < 3000 && !typed; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ::kill(::getpid(), SIGTERM);
            for (int i = 0; i < 3000 && !quit; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (!quit) {
                sleptThroughTheSignal = true;
                RunLoop::main().async([&host] { host.requestQuit(); });
            }
        });
    });
    while (host.step(std::nullopt)) {
    }
    quit = true;
    person.join();
    EXPECT_FALSE(sleptThroughTheSignal);
    EXPECT_LE(idleSteps, 5u) << "turns of the loop in an idle second";
    EXPECT_TRUE(typed) << field->text();
}

}  // namespace
}  // namespace ui::test
