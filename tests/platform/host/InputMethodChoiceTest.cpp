#include "platform/host/InputMethodChoice.h"

// Before Xlib, whose None macro is a name of GoogleTest's.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on

#include <ostream>
#include <string>
#include <vector>

#include "tests/platform/host/XvfbDisplay.h"

namespace ui {

std::ostream& operator<<(std::ostream& out, const InputMethodPath& path) {
    constexpr const char* kinds[] = {"IBus", "fcitx", "XIM", "unnamed"};
    out << kinds[static_cast<int>(path.kind)];
    if (!path.server.empty()) {
        out << " " << path.server;
    }
    if (!path.ignored.empty()) {
        out << " (\"" << path.ignored << "\" taken as none)";
    }
    return out;
}

namespace test {
namespace {

using Kind = InputMethodPath::Kind;

InputMethodPath ibus() {
    return {Kind::ibus, "", ""};
}
InputMethodPath fcitx() {
    return {Kind::fcitx, "", ""};
}
InputMethodPath xim(std::string server) {
    return {Kind::xim, std::move(server), ""};
}
// IBus while it answers, else `server`; `ignored`: the name given, taken as none.
InputMethodPath unnamed(std::string server, std::string ignored = "") {
    return {Kind::unnamed, std::move(server), std::move(ignored)};
}

// Each desktop's settings (SDL_IM_MODULE, GTK_IM_MODULE, QT_IM_MODULE, XMODIFIERS; empty: unset)
// and the XIM servers its display lists, with the way the program takes to its input method.
TEST(InputMethodChoiceTest, ThePathToTheInputMethodTheDesktopNames) {
    struct Row {
        InputMethodSettings settings;
        std::vector<std::string> listed;
        InputMethodPath path;
    };
    const Row rows[] = {
        // Nothing named: IBus while it answers, else the display's first XIM server that is not
        // IBus's or fcitx's own.
        {{}, {}, unnamed("")},
        {{}, {"uim"}, unnamed("uim")},
        {{}, {"ibus", "uim"}, unnamed("")},
        {{}, {"fcitx"}, unnamed("")},
        // IBus and fcitx over D-Bus, in the order SDL and the toolkits read the settings.
        {{"", "ibus", "ibus", "@im=ibus"}, {"ibus"}, ibus()},
        {{"fcitx", "fcitx", "fcitx", "@im=fcitx"}, {"fcitx"}, fcitx()},
        {{"", "fcitx5", "", ""}, {}, fcitx()},
        {{"", "", "", "@im=fcitx"}, {}, fcitx()},
        {{"", "", "", "@im=ibus"}, {}, ibus()},
        {{"fcitx", "ibus", "", ""}, {}, fcitx()},
        {{"ibus", "xim", "xim", "@im=fcitx"}, {"fcitx"}, ibus()},
        // "xim": the server XMODIFIERS names, whatever it is, and before it registers.
        {{"", "xim", "xim", "@im=fcitx"}, {"fcitx"}, xim("fcitx")},
        {{"", "xim", "xim", "@im=ibus"}, {"ibus"}, xim("ibus")},
        {{"", "xim", "xim", "@im=nabi"}, {"uim", "nabi"}, xim("nabi")},
        {{"", "xim", "xim", "@im=nabi"}, {}, xim("nabi")},
        {{"", "", "xim", "@im=hime@other=1"}, {"hime"}, xim("hime")},
        // "xim" with XMODIFIERS naming none: the display's first, as Xlib takes it.
        {{"", "xim", "", ""}, {"ibus", "uim"}, xim("ibus")},
        {{"", "xim", "", ""}, {}, unnamed("", "xim")},
        {{"", "xim", "", "@im=none"}, {"uim"}, unnamed("", "xim")},
        // Any other name: its XIM server, where XMODIFIERS names it too (before it registers) or
        // the display lists it; beside a running IBus too.
        {{"", "uim", "uim", "@im=uim"}, {}, xim("uim")},
        {{"", "uim", "uim", "@im=uim"}, {"ibus"}, xim("uim")},
        {{"", "uim", "", "@im=ibus"}, {"ibus", "uim"}, xim("uim")},
        {{"", "", "nimf", ""}, {"nimf"}, xim("nimf")},
        {{"", "", "", "@im=kime"}, {}, xim("kime")},
        // A name that is neither: as none named.
        {{"", "kime", "", "@im=ibus"}, {"ibus"}, unnamed("", "kime")},
        {{"", "foo", "", ""}, {"uim"}, unnamed("uim", "foo")},
        {{"", "foo", "", "@im=nabi"}, {"uim", "nabi"}, unnamed("nabi", "foo")},
        {{"", "none", "", ""}, {}, unnamed("", "none")},
        {{"", "", "", "@im=none"}, {"uim"}, unnamed("", "none")},
    };
    for (const auto& row : rows) {
        const auto& [sdl, gtk, qt, modifiers] = row.settings;
        EXPECT_EQ(chooseInputMethod(row.settings, row.listed), row.path)
            << "SDL_IM_MODULE=" << sdl << " GTK_IM_MODULE=" << gtk << " QT_IM_MODULE=" << qt
            << " XMODIFIERS=" << modifiers << ", the display lists " << testing::PrintToString(row.listed);
    }
}

using XimServersTest = XvfbTest;

// The servers the display lists, in its order; what is no server's name, or no atom at all (any
// client may write there), is passed over.
TEST_F(XimServersTest, TheServersTheDisplayLists) {
    Display* display = XOpenDisplay(this->display().c_str());
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(ximServersOn(this->display()), std::vector<std::string>{});
    const long listed[] = {static_cast<long>(XInternAtom(display, "@server=uim", False)),
                           static_cast<long>(XInternAtom(display, "PRIMARY", False)),
                           static_cast<long>(XInternAtom(display, "@server=nabi", False)), 0x1fffffff};
    XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "XIM_SERVERS", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(listed), 4);
    XSync(display, False);
    EXPECT_EQ(ximServersOn(this->display()), (std::vector<std::string>{"uim", "nabi"}));
    XCloseDisplay(display);
}

}  // namespace
}  // namespace test
}  // namespace ui
