/*
 * Checks IBusInputMethod::addressFile against a table of environments, reading variables from each
 * case's map instead of the process. The expected paths show how DISPLAY's host and display
 * number, WAYLAND_DISPLAY, XDG_CONFIG_HOME and IBUS_ADDRESS_FILE each change the file.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/host/IBusInputMethod.h"

namespace ui::test {
namespace {

// The daemon's address file is found where IBus itself looks for it.
TEST(IBusAddressTest, TheAddressFileIsWhereIBusWritesIt) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::string file;
    };
    // The directory expected while XDG_CONFIG_HOME is unset: HOME followed by .config/ibus/bus/.
    const std::string config = "/home/jiwoo/.config/ibus/bus/";
    const std::vector<Case> cases = {
        {{{"HOME", "/home/jiwoo"}, {"DISPLAY", ":0"}}, config + "m1-unix-0"},
        {{{"HOME", "/home/jiwoo"}, {"DISPLAY", ":1.0"}}, config + "m1-unix-1"},
        {{{"HOME", "/home/jiwoo"}, {"DISPLAY", "remote:12.3"}}, config + "m1-remote-12"},
        {{{"HOME", "/home/jiwoo"}}, config + "m1-unix-0"},
        // A Wayland session names the file after its display, whatever DISPLAY (Xwayland) says.
        {{{"HOME", "/home/jiwoo"}, {"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-1"}},
         config + "m1-unix-wayland-1"},
        {{{"HOME", "/home/jiwoo"}, {"XDG_CONFIG_HOME", "/tmp/cfg"}, {"DISPLAY", ":2"}},
         "/tmp/cfg/ibus/bus/m1-unix-2"},
        {{{"HOME", "/home/jiwoo"}, {"DISPLAY", ":0"}, {"IBUS_ADDRESS_FILE", "/run/ibus-address"}},
         "/run/ibus-address"},
    };
    for (const Case& c : cases) {
        const auto lookup = [&](const char* name) {
            auto found = c.environment.find(name);
            // An unset name reads as an empty string; the case without DISPLAY still expects the
            // unix-0 file.
            return found == c.environment.end() ? std::string() : found->second;
        };
        // The second argument becomes the file name's first part, before the host and display.
        EXPECT_EQ(IBusInputMethod::addressFile(lookup, "m1").string(), c.file);
    }
}

}  // namespace
}  // namespace ui::test
