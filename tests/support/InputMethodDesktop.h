#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/SessionBus.h"

namespace testsupport {

// A Korean employee's Linux desktop of their own: an X display, a session bus, the ko_KR.UTF-8
// locale, and an input method with its Hangul engine at its default settings (IBus with ibus-hangul
// and its XIM server, fcitx 5 with fcitx5-hangul and its XIM frontend, uim's XIM server with
// byeoru or nabi, which reach programs only through XIM), named as its users name it (by its D-Bus
// module, by XIM, or fcitx 5 answering as IBus), started as a desktop session starts them; a
// program started in it gets the session's environment, as the desktop's launcher gives it. Keys
// are typed on the display's keyboard through the X server's test extension, as a keyboard types
// them.
class InputMethodDesktop {
  public:
    enum class Engine {
        ibus,
        fcitx,
        uim,
        nabi,         // IMdkit's XIM server; Shift+space turns Korean on
        ibusXim,      // IBus chosen through its XIM server
        fcitxXim,     // fcitx 5 chosen through its XIM frontend
        fcitxAsIBus,  // fcitx 5 answering as IBus (its IBus frontend)
    };
    // The desktop's locale, for its input method; the program takes its characters' (its texts stay
    // the journeys' English).
    static constexpr const char* locale = "ko_KR.UTF-8";

    InputMethodDesktop() = default;
    InputMethodDesktop(const InputMethodDesktop&) = delete;
    InputMethodDesktop& operator=(const InputMethodDesktop&) = delete;
    ~InputMethodDesktop() {
        if (uimTurn_ >= 0)
            ::close(uimTurn_);
    }

    // `home`: a private folder for the session's settings, caches and logs. Without the input method
    // the session starts it later (`startInputMethod`).
    bool start(Engine engine, const std::filesystem::path& home, bool withInputMethod = true) {
        engine_ = engine;
        home_ = home;
        for (const char* folder : {"config", "cache", "runtime"})
            std::filesystem::create_directories(home / folder);
        ::chmod((home / "runtime").c_str(), 0700);
        if (!bus.start())
            return fail("no session bus: " + bus.error());
        const auto display = bus.startDisplay(home / "xvfb.log");
        if (!display)
            return fail("no display");
        const auto [module, server] = names(engine);
        session_ = {{"DISPLAY", *display},
                    {"XDG_CONFIG_HOME", (home / "config").string()},
                    {"XDG_CACHE_HOME", (home / "cache").string()},
                    {"XDG_RUNTIME_DIR", (home / "runtime").string()},
                    {"GTK_IM_MODULE", module},
                    {"QT_IM_MODULE", module},
                    {"XMODIFIERS", std::string("@im=") + server}};
        // SDL knows only the two it speaks to over D-Bus, and is told only where the desktop names them.
        if (engine == Engine::ibus || engine == Engine::fcitx)
            session_.emplace_back("SDL_IM_MODULE", module);
        // What the bus starts on demand (the settings store, IBus's portal) lives in the session too.
        std::vector<std::string> update{"dbus-update-activation-environment"};
        for (const auto& [name, value] : session_)
            update.push_back(name + "=" + value);
        if (!bus.run(update))
            return fail("the bus did not take the session's environment");
        return !withInputMethod || startInputMethod();
    }

    bool startInputMethod() {
        switch (daemon()) {
            case Daemon::ibus:
                if (engine_ == Engine::ibusXim)
                    forgetXimServers();
                return startIBus(home_) && (engine_ != Engine::ibusXim || hasXimServer("ibus"));
            case Daemon::fcitx:
                if (engine_ == Engine::fcitxXim)
                    forgetXimServers();
                return startFcitx(home_) && (engine_ != Engine::fcitxXim || hasXimServer("fcitx"));
            case Daemon::uim:
                return startUim(home_);
            case Daemon::nabi:
                return startNabi(home_);
        }
        return false;
    }
    // Whether the input method's daemon still runs (not killed, not crashed).
    bool isRunning() {
        const pid_t pid = daemonPid();
        const char state = pid > 0 ? processState(pid) : 0;
        return state != 0 && state != 'Z';
    }
    // IBus as GNOME starts it whatever the person chose, with its XIM server and the English engine
    // it starts with, beside the input method of the desktop.
    bool startIBusBeside() {
        if (!bus.spawn({"ibus-daemon", "--xim", "--replace", "--panel=disable", "--emoji-extension=disable"},
                       daemonEnvironment(), home_ / "ibus.log"))
            return fail("ibus-daemon did not start");
        return waitFor([&] { return !ibusAddress().empty(); }) || fail("IBus did not come on its bus");
    }

    // As `ibus restart` or `fcitx5 -r` (an update) restart it, Korean off again.
    bool restartInputMethod() {
        if (daemon() == Daemon::ibus) {
            const auto before = ibusAddress();
            if (!bus.run({"ibus", "restart"}, session_))
                return fail("ibus restart failed");
            return waitFor([&] { return !ibusAddress().empty() && ibusAddress() != before; }) && takeHangul();
        }
        const auto before = owner("org.freedesktop.portal.Fcitx");
        if (!bus.spawn({"fcitx5", "-r"}, daemonEnvironment(), home_ / "fcitx5.log"))
            return fail("fcitx5 -r did not start");
        return waitFor([&] {
                   const auto now = owner("org.freedesktop.portal.Fcitx");
                   return !now.empty() && now != before;
               }) ||
               fail("fcitx5 did not come back on the bus");
    }
    // The input method stops (SIGSTOP), as a hung daemon, and goes on.
    bool stopInputMethod() { return signalInputMethod(SIGSTOP); }
    bool continueInputMethod() { return signalInputMethod(SIGCONT); }
    // The person kills it (a hung one among them), as `kill -9` does; `startInputMethod` starts it
    // again.
    bool killInputMethod() { return signalInputMethod(SIGKILL); }

    // The keyboard's layout and options, as `setxkbmap` takes them ("-layout", "us", "-variant", "intl").
    bool keyboardLayout(std::vector<std::string> args) {
        args.insert(args.begin(), "setxkbmap");
        return bus.run(args, session_).has_value() || fail("setxkbmap failed");
    }

    // The environment of a program the desktop starts, on its display and bus.
    std::vector<std::pair<std::string, std::string>> environment() const {
        auto environment = session_;
        environment.emplace_back("DBUS_SESSION_BUS_ADDRESS", bus.address());
        environment.emplace_back("SDL_VIDEODRIVER", "x11");
        environment.emplace_back("LC_ALL", "");
        environment.emplace_back("LC_CTYPE", locale);
        return environment;
    }

    // Gives the keyboard to the window with this title.
    bool focus(const std::string& title) {
        return xdotool({"search", "--sync", "--name", title, "windowfocus", "--sync"});
    }
    // Keys pressed one after the other, by their X names ("Return", "shift+space").
    bool keys(const std::vector<std::string>& names) {
        std::vector<std::string> args{"key", "--delay", "40"};
        args.insert(args.end(), names.begin(), names.end());
        return xdotool(args);
    }
    // A click of the left button at a point (in the window's points, `scale` pixels each) of the
    // window with this title.
    bool click(const std::string& title, double x, double y, double scale) {
        return xdotool({"search", "--sync", "--name", title, "mousemove", "--window", "%1", "--sync",
                        std::to_string(std::lround(x * scale)), std::to_string(std::lround(y * scale)),
                        "click", "1"});
    }
    // The width in pixels of the window with this title; 0 when there is none.
    double windowWidth(const std::string& title) {
        const auto shell = bus.run(
            {"xdotool", "search", "--sync", "--name", title, "getwindowgeometry", "--shell"}, session_);
        const auto at = shell ? shell->find("WIDTH=") : std::string::npos;
        return at == std::string::npos ? 0 : std::atof(shell->c_str() + at + 6);
    }
    // Characters typed on the keyboard, one key each, `delay` milliseconds apart.
    bool type(const std::string& text, int delay = 40) {
        return xdotool({"type", "--delay", std::to_string(delay), text});
    }
    // Letters typed, then a key pressed, all at the same pace ("gksrmf" and "Return").
    bool typeThenKey(const std::string& letters, const std::string& key, int delay) {
        std::vector<std::string> args{"key", "--delay", std::to_string(delay)};
        for (char letter : letters)
            args.emplace_back(1, letter);
        args.push_back(key);
        return xdotool(args);
    }
    // The keys that turn Korean on: the engine's default.
    bool switchToKorean() { return keys({switchToKoreanKey()}); }
    std::string switchToKoreanKey() const { return daemon() == Daemon::fcitx ? "ctrl+space" : "shift+space"; }
    Engine engine() const { return engine_; }
    // The name XMODIFIERS gives the input method ("nabi" of "@im=nabi").
    std::string serverName() const { return names(engine_).second; }

    const std::string& error() const { return error_; }
    SessionBus bus;

  private:
    enum class Daemon { ibus, fcitx, uim, nabi };
    Daemon daemon() const {
        switch (engine_) {
            case Engine::ibus:
            case Engine::ibusXim:
                return Daemon::ibus;
            case Engine::fcitx:
            case Engine::fcitxXim:
            case Engine::fcitxAsIBus:
                return Daemon::fcitx;
            case Engine::uim:
                return Daemon::uim;
            case Engine::nabi:
                return Daemon::nabi;
        }
        return Daemon::ibus;
    }
    // The toolkits' module and the name XMODIFIERS gives, as the engine's users set them.
    static std::pair<std::string, std::string> names(Engine engine) {
        switch (engine) {
            case Engine::ibus:
                return {"ibus", "ibus"};
            case Engine::fcitx:
                return {"fcitx", "fcitx"};
            case Engine::uim:
                return {"uim", "uim"};
            case Engine::nabi:
                return {"xim", "nabi"};
            case Engine::ibusXim:
                return {"xim", "ibus"};
            case Engine::fcitxXim:
                return {"xim", "fcitx"};
            case Engine::fcitxAsIBus:
                return {"ibus", "ibus"};
        }
        return {"", ""};
    }
    bool fail(std::string why) {
        error_ = std::move(why);
        return false;
    }
    bool xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return bus.run(args, session_).has_value();
    }
    bool waitFor(const std::function<bool()>& ready) {
        for (int i = 0; i < 3000; ++i) {
            if (ready())
                return true;
            ::usleep(10'000);
        }
        return false;
    }

    // The session's environment for its daemons, in the desktop's locale.
    std::vector<std::pair<std::string, std::string>> daemonEnvironment() const {
        auto environment = session_;
        environment.emplace_back("LANG", locale);
        environment.emplace_back("LC_ALL", locale);
        return environment;
    }

    bool startIBus(const std::filesystem::path& home) {
        // No panel: it shows nothing the program depends on.
        if (!bus.spawn({"ibus-daemon", "--xim", "--replace", "--panel=disable", "--emoji-extension=disable"},
                       daemonEnvironment(), home / "ibus.log"))
            return fail("ibus-daemon did not start");
        return takeHangul();
    }
    // Hangul as the engine, as a Korean desktop has it; it starts in Latin mode.
    bool takeHangul() {
        const bool engine = waitFor([&] {
            return bus.run({"ibus", "engine", "hangul"}, session_) &&
                   bus.run({"ibus", "engine"}, session_).value_or("") == "hangul\n";
        });
        return engine || fail("IBus did not take its Hangul engine");
    }
    // The lines of the file the IBus daemon writes its address to (one file: one display).
    std::string ibusAddress() {
        const auto folder = home_ / "config" / "ibus" / "bus";
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            std::ifstream in(entry.path());
            return std::string(std::istreambuf_iterator<char>(in), {});
        }
        return "";
    }
    std::string owner(const std::string& name) {
        return bus
            .run({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                  "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.GetNameOwner", name})
            .value_or("");
    }
    pid_t daemonPid() {
        pid_t pid = 0;
        if (daemon() == Daemon::uim || daemon() == Daemon::nabi) {
            std::ifstream in(home_ / (daemon() == Daemon::uim ? "uim-xim.pid" : "nabi.pid"));
            in >> pid;
        } else if (daemon() == Daemon::ibus) {
            const auto file = ibusAddress();
            const auto at = file.find("IBUS_DAEMON_PID=");
            pid = at == std::string::npos ? 0 : std::atoi(file.c_str() + at + 16);
        } else {
            // "(uint32 1234,)"
            const auto answer =
                bus.run({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                         "/org/freedesktop/DBus", "--method",
                         "org.freedesktop.DBus.GetConnectionUnixProcessID", "org.freedesktop.portal.Fcitx"});
            const auto at =
                answer ? answer->find_first_of("0123456789", answer->find(' ')) : std::string::npos;
            pid = at == std::string::npos ? 0 : std::atoi(answer->c_str() + at);
        }
        return pid;
    }
    bool signalInputMethod(int signal) {
        const pid_t pid = daemonPid();
        if (pid <= 0 || ::kill(pid, signal) != 0)
            return fail("no input method to signal");
        // The signal takes effect once the daemon is scheduled: wait until it has.
        return waitFor([&] {
                   const char state = processState(pid);
                   switch (signal) {
                       case SIGSTOP:
                           return state == 'T';
                       case SIGKILL:
                           return state == 0 || state == 'Z';
                       default:
                           return state != 'T';
                   }
               }) ||
               fail("the input method (" + std::to_string(pid) + ") did not take signal " +
                    std::to_string(signal));
    }
    static std::string contents(const std::filesystem::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The state letter of a process ("R", "S", "T" ...); 0 when it is gone.
    static char processState(pid_t pid) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        const auto end = stat.rfind(')');
        return end == std::string::npos || end + 2 >= stat.size() ? 0 : stat[end + 2];
    }

    bool startFcitx(const std::filesystem::path& home) {
        // The profile of a person who added Hangul to fcitx: keyboard first, the trigger key
        // switches to Hangul.
        std::filesystem::create_directories(home / "config" / "fcitx5");
        std::ofstream(home / "config" / "fcitx5" / "profile")
            << "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=hangul\n\n"
               "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
               "[Groups/0/Items/1]\nName=hangul\nLayout=\n\n"
               "[GroupOrder]\n0=Default\n";
        // The display's keyboard layout stays the person's own (setxkbmap): fcitx does not put its
        // group's layout on the display, which would race a layout the journey sets.
        std::filesystem::create_directories(home / "config" / "fcitx5" / "conf");
        std::ofstream(home / "config" / "fcitx5" / "conf" / "xcb.conf")
            << "Allow Overriding System XKB Settings=False\n";
        if (!bus.spawn({"fcitx5", "--replace"}, daemonEnvironment(), home / "fcitx5.log"))
            return fail("fcitx5 did not start");
        return waitFor([&] { return bus.hasOwner("org.freedesktop.portal.Fcitx"); }) ||
               fail("fcitx5 did not come on the bus");
    }

    // uim's XIM server with byeoru as its engine, as a person who chose it in ~/.uim has it; it starts
    // in Latin mode.
    bool startUim(const std::filesystem::path& home) {
        // The desktops with uim take turns: one uim server at a time on this machine.
        if (uimTurn_ < 0) {
            uimTurn_ = ::open((std::filesystem::temp_directory_path() / "kavro-journeys-uim.lock").c_str(),
                              O_CREAT | O_RDWR | O_CLOEXEC, 0600);
            if (uimTurn_ < 0 || ::flock(uimTurn_, LOCK_EX) != 0)
                return fail("no turn for uim");
        }
        std::ofstream(home / ".uim") << "(define default-im-name 'byeoru)\n";
        auto environment = daemonEnvironment();
        environment.emplace_back("HOME", home.string());
        const std::string pidFile = (home / "uim-xim.pid").string();
        const auto spawn = [&] {
            return bus.spawn({"sh", "-c", "echo $$ > \"$0\" && exec uim-xim", pidFile}, environment,
                             home / "uim-xim.log");
        };
        if (!spawn())
            return fail("uim-xim did not start");
        int starts = 1;
        return waitFor([&] {
                   if (bus.run({"xprop", "-root", "XIM_SERVERS"}, session_)
                           .value_or("")
                           .find("@server=uim") != std::string::npos)
                       return true;
                   // uim-xim has been seen to leave at once, not opening a display that had just
                   // come up: it is started again, as a session would.
                   pid_t pid = 0;
                   std::ifstream(pidFile) >> pid;
                   const char state = pid > 0 ? processState(pid) : 'S';
                   if ((state == 0 || state == 'Z') && starts < 5) {
                       ++starts;
                       std::filesystem::remove(pidFile);
                       spawn();
                   }
                   return false;
               }) ||
               fail("uim-xim did not take the display's XIM: " + contents(home / "uim-xim.log"));
    }

    // A killed XIM server leaves its name in the display's list: the list is waited for anew.
    void forgetXimServers() { bus.run({"xprop", "-root", "-remove", "XIM_SERVERS"}, session_); }
    // Whether the display lists this XIM server.
    bool hasXimServer(const std::string& name) {
        return waitFor([&] {
                   return bus.run({"xprop", "-root", "XIM_SERVERS"}, session_)
                              .value_or("")
                              .find("@server=" + name) != std::string::npos;
               }) ||
               fail("no XIM server " + name + " on the display");
    }
    // nabi as its users start it, with its defaults (두벌식, Latin first, Shift+space or the Hangul key
    // for Korean). With no tray to show its icon in, it waits for one, which changes nothing.
    bool startNabi(const std::filesystem::path& home) {
        forgetXimServers();
        auto environment = daemonEnvironment();
        environment.emplace_back("HOME", home.string());
        const std::string pidFile = (home / "nabi.pid").string();
        if (!bus.spawn({"sh", "-c", "echo $$ > \"$0\" && exec nabi", pidFile}, environment,
                       home / "nabi.log"))
            return fail("nabi did not start");
        return hasXimServer("nabi");
    }

    Engine engine_ = Engine::ibus;
    std::filesystem::path home_;
    std::vector<std::pair<std::string, std::string>> session_;
    std::string error_;
    int uimTurn_ = -1;  // held while this desktop has uim
};

}  // namespace testsupport
