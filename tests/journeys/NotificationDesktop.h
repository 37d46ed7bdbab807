#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/SessionBus.h"

namespace journey {

// A desktop's notification service of its own for one person: dunst on a private display and a
// private session bus. Its menu of a notification's buttons, which dunst hands to a dmenu-like
// program, is answered with the button a journey names, as a person would pick it.
class NotificationDesktop {
  public:
    bool start(const std::filesystem::path& logs) { return startBus() && startService(logs); }

    // The session bus alone: a desktop whose notification service has not started yet.
    bool startBus() { return bus.start(); }

    // The notification service, on the bus started before.
    bool startService(const std::filesystem::path& logs) {
        menuChoice_ = logs / "menu-choice";
        const auto menu = logs / "menu.sh";
        std::ofstream(menu) << "grep -m1 -F -- \"#$(cat '" << menuChoice_.string() << "') (\"\n";
        const auto config = logs / "dunstrc";
        std::ofstream(config) << "[global]\n    dmenu = /bin/sh '" << menu.string() << "'\n";
        const auto display = bus.startDisplay(logs / "xvfb.log");
        if (!display ||
            !bus.spawn({"dunst", "-config", config.string()}, {{"DISPLAY", *display}}, logs / "dunst.log"))
            return false;
        for (int i = 0; i < 1000; ++i) {
            if (bus.hasOwner("org.freedesktop.Notifications"))
                return true;
            ::usleep(10'000);
        }
        return false;
    }
    int shown() {
        auto count = bus.run({"dunstctl", "count", "displayed"});
        return count ? std::atoi(count->c_str()) : -1;
    }
    // A click on the newest notification, as the desktop's own shortcut does it.
    bool click() { return bus.run({"dunstctl", "action", "0"}).has_value(); }
    // The button with this label, picked from the desktop's menu of the shown notifications' buttons.
    bool choose(const std::string& label) {
        std::ofstream(menuChoice_) << label;
        return bus.run({"dunstctl", "context"}).has_value();
    }

    testsupport::SessionBus bus;

  private:
    std::filesystem::path menuChoice_;
};

}  // namespace journey
