// The program on a real X display, as on a person's desktop. A window left alone costs nothing: the
// program sleeps until there is something to do, on the sign-in screen, the main screen, in a room
// and minimised (the process's CPU time while nobody touches it). Keys typed on the display's
// keyboard type what the layout composes, from the moment a window manager gives the window the
// keyboard.

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>

#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"
#include "tests/support/SessionBus.h"

namespace journey {
namespace {

// The CPU time (user and system) the process spent so far, in seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    // Fields after the command's name, which may hold spaces: state is the third field, utime the
    // 14th and stime the 15th.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            user = std::stoull(field);
        if (index == 15) {
            system = std::stoull(field);
            break;
        }
    }
    return double(user + system) / double(::sysconf(_SC_CLK_TCK));
}

class OnAnXDisplay : public Journey {
  protected:
    void TearDown() override {
        Journey::TearDown();
        bus_.stop();
    }

    KavroProgram& startOnADisplay() {
        startDisplay();
        return startProgram();
    }

    // The session bus and the display, for what a desktop runs before the program starts.
    void startDisplay() {
        EXPECT_TRUE(bus_.start()) << bus_.error();
        std::filesystem::create_directories(pictures());
        const auto display = bus_.startDisplay(pictures() / "xvfb.log");
        EXPECT_TRUE(display) << "no display";
        display_ = display.value_or("");
    }

    KavroProgram& startProgram() {
        KavroProgram::Options options;
        options.name = "jiwoo";
        options.environment = {
            {"DISPLAY", display_}, {"SDL_VIDEODRIVER", "x11"}, {"DBUS_SESSION_BUS_ADDRESS", bus_.address()}};
        return person(options);
    }

    // openbox manages the display: it gives each window it shows the keyboard, after the map.
    bool startWindowManager() {
        if (!bus_.spawn({"openbox"}, {{"DISPLAY", display_}}, pictures() / "openbox.log"))
            return false;
        for (int i = 0; i < 1000; ++i) {
            const auto check =
                bus_.run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, {{"DISPLAY", display_}});
            if (check && check->find("window id") != std::string::npos)
                return true;
            ::usleep(10'000);
        }
        return false;
    }

    // Types `text` on the display's keyboard from the moment the program's window shows and has the
    // keyboard, while the program starts.
    bool typeAsTheWindowGetsTheKeyboard(const std::string& text) {
        // Looked for every 10 ms rather than with xdotool's --sync, which looks twice a second.
        return bus_.spawn(
            {"bash", "-c",
             "w=\n"
             "while [ -z \"$w\" ] && ((SECONDS < 90)); do\n"
             "    w=$(xdotool search --onlyvisible --name Kavro | head -n 1)\n"
             "    [ -n \"$w\" ] || sleep 0.01\n"
             "done\n"
             "while [ \"$(xdotool getwindowfocus)\" != \"$w\" ] && ((SECONDS < 90)); do sleep 0.01; done\n"
             "exec xdotool type --delay 12 \"$0\"\n",
             text},
            {{"DISPLAY", display_}}, pictures() / "typing.log");
    }

    // The share of one core the program spends while nobody touches it for a few seconds. The
    // program is not asked anything meanwhile: a question is something to do.
    static double idleShare(KavroProgram& p) {
        constexpr double seconds = 4;
        // What the last step set going (a paint, an answer) settles first.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const double before = cpuSeconds(p.pid());
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return (cpuSeconds(p.pid()) - before) / seconds;
    }

    void expectIdle(KavroProgram& p, const std::string& where) {
        const double share = idleShare(p);
        std::cout << "idle, " << where << ": " << share * 100 << " % of a core\n";
        RecordProperty("idle-" + where, std::to_string(share * 100));
        // Room for a loaded machine's scheduling; a loop that polls spends many times this.
        EXPECT_LT(share, 0.05) << where << "\n" << p.describe();
    }

    // A command run on the display (xdotool, setxkbmap).
    bool onTheDisplay(std::vector<std::string> command) {
        return bus_.run(command, {{"DISPLAY", display_}}).has_value();
    }

  private:
    testsupport::SessionBus bus_;
    std::string display_;
};

TEST_F(OnAnXDisplay, AnIdleWindowSpendsNothingWhereverItIsLeft) {
    auto& jiwoo = startOnADisplay();
    ASSERT_TRUE(jiwoo.waitForText("User ID")) << jiwoo.describe();
    jiwoo.picture("1-sign-in");
    expectIdle(jiwoo, "sign-in");

    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(jiwoo, "jiwoo.han", "102938"));
    jiwoo.picture("2-main");
    expectIdle(jiwoo, "main");

    ASSERT_NO_FATAL_FAILURE(People::openRoom(jiwoo, "권소연"));
    jiwoo.picture("3-room");
    expectIdle(jiwoo, "room");

    ASSERT_TRUE(jiwoo.window("minimized"));
    ASSERT_TRUE(jiwoo.waitUntil([&] { return jiwoo.state()->minimized; }));
    expectIdle(jiwoo, "minimised");
}

// A layout with dead keys (US international): a dead key and a letter type the accented letter.
TEST_F(OnAnXDisplay, DeadKeysTypeWhatTheyCompose) {
    auto& jiwoo = startOnADisplay();
    ASSERT_TRUE(onTheDisplay({"setxkbmap", "-layout", "us", "-variant", "intl"}));
    ASSERT_TRUE(jiwoo.tapText("User ID")) << jiwoo.describe();
    ASSERT_TRUE(jiwoo.waitUntil([&] { return jiwoo.state()->textInput; }));
    ASSERT_TRUE(onTheDisplay({"xdotool", "search", "--sync", "--name", "Kavro", "windowfocus", "--sync"}));
    ASSERT_TRUE(onTheDisplay(
        {"xdotool", "key", "--delay", "40", "a", "dead_acute", "e", "dead_diaeresis", "u", "b"}));
    EXPECT_TRUE(jiwoo.waitForText("a\u00e9\u00fcb")) << jiwoo.describe();
}

// A real window manager gives the window the keyboard once it is shown, and the person types at
// once: every key reaches the sign-in's id.
TEST_F(OnAnXDisplay, KeysTypedAsTheWindowGetsTheKeyboardReachTheSignInId) {
    ASSERT_EQ(std::system("command -v openbox >/dev/null"), 0)
        << "openbox is not installed (scripts/setup installs it)";
    startDisplay();
    ASSERT_TRUE(startWindowManager());
    ASSERT_TRUE(typeAsTheWindowGetsTheKeyboard("jiwoo.han"));
    auto& jiwoo = startProgram();
    EXPECT_TRUE(jiwoo.waitForText("jiwoo.han")) << jiwoo.describe();
    jiwoo.picture("1-sign-in");
}

}  // namespace
}  // namespace journey
