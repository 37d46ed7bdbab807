/*
 * Decides which input method to speak to from the SDL, GTK and Qt module variables and XMODIFIERS,
 * together with the XIM servers the display lists. chooseInputMethod returns the kind, the XIM
 * server to open if there is one, and any name it could not use. ximServersOn reads the server
 * list from the root window's XIM_SERVERS property over a connection of its own.
 */
#include "platform/host/InputMethodChoice.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/host/XErrorGuard.h"

namespace ui {

namespace {

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool isFcitx(std::string_view name) {
    return name == "fcitx" || name == "fcitx5";
}

// Names that open no XIM server.
bool namesNoServer(std::string_view name) {
    return name.empty() || name == "none" || name == "local";
}

// The XIM server an X program opens where nothing else names an input method (Xlib's choice),
// unless IBus or fcitx would be spoken to through it: those are reached over D-Bus.
std::string serverWhileUnnamed(const InputMethodSettings& settings, const std::vector<std::string>& listed) {
    // XMODIFIERS' @im name comes first, else the first listed server: with nothing set and servers
    // {"a","b"} this gives "a". Names reached over D-Bus and names of no server give "".
    std::string server = settings.modifiersName();
    if (server.empty() && !listed.empty()) {
        server = listed.front();
    }
    return namesNoServer(server) || server == "ibus" || isFcitx(server) ? "" : server;
}

// The "@server=NAME" atoms XIM_SERVERS lists on the root window, by name.
void readServers(Display* connection, std::vector<std::string>& servers) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads up to 1024 32-bit items of type ATOM; Xlib hands format-32 data back as longs, so it
    // is read as an Atom array.
    if (XGetWindowProperty(connection, DefaultRootWindow(connection),
                           XInternAtom(connection, "XIM_SERVERS", False), 0, 1024, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
        constexpr std::string_view prefix = "@server=";
        for (unsigned long i = 0; i < count; ++i) {
            if (char* name = XGetAtomName(connection, reinterpret_cast<Atom*>(data)[i])) {
                // Atoms without the prefix are skipped; "@server=a" adds "a".
                if (std::string_view(name).substr(0, prefix.size()) == prefix) {
                    servers.emplace_back(name + prefix.size());
                }
                XFree(name);
            }
        }
    }
    // The data is freed whenever it was returned, even when the format did not match.
    if (data) {
        XFree(data);
    }
}

}  // namespace

InputMethodSettings InputMethodSettings::fromEnvironment() {
    return {environmentValue("SDL_IM_MODULE"), environmentValue("GTK_IM_MODULE"),
            environmentValue("QT_IM_MODULE"), environmentValue("XMODIFIERS")};
}

std::string InputMethodSettings::named() const {
    // The first non-empty of SDL_IM_MODULE, GTK_IM_MODULE and QT_IM_MODULE wins, then XMODIFIERS'
    // @im name.
    for (const std::string* variable : {&sdl, &gtk, &qt}) {
        if (!variable->empty()) {
            return *variable;
        }
    }
    return modifiersName();
}

std::string InputMethodSettings::modifiersName() const {
    // Returns the text after "@im=" up to the next '@'. For "@im=fcitx@x", at=0, end=9 and the
    // length is 9-0-4=5, giving "fcitx". With no "@im=" the result is "".
    const auto at = modifiers.find("@im=");
    if (at == std::string::npos) {
        return {};
    }
    const auto end = modifiers.find('@', at + 4);
    return modifiers.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4);
}

InputMethodPath chooseInputMethod(const InputMethodSettings& settings,
                                  const std::vector<std::string>& listed) {
    using Kind = InputMethodPath::Kind;
    const std::string named = settings.named();
    if (named == "ibus") {
        return {Kind::ibus, "", ""};
    }
    if (isFcitx(named)) {
        return {Kind::fcitx, "", ""};
    }
    const std::string modifier = settings.modifiersName();
    std::string server = named;
    // A plain "xim" takes its server from XMODIFIERS, else the first listed.
    if (named == "xim") {
        server = modifier.empty() && !listed.empty() ? listed.front() : modifier;
    }
    // A name counts as an XIM server only if XMODIFIERS names it or the display lists it.
    // GTK_IM_MODULE=xim with no XMODIFIERS and listed {"a"} gives xim "a".
    if (!namesNoServer(server) &&
        (server == modifier || std::find(listed.begin(), listed.end(), server) != listed.end())) {
        return {Kind::xim, server, ""};
    }
    // Anything else is unnamed, and the name tried comes back as ignored; it is empty when nothing
    // was named.
    return {Kind::unnamed, serverWhileUnnamed(settings, listed), named};
}

std::vector<std::string> ximServersOn(const std::string& display) {
    std::vector<std::string> servers;
    // When the display cannot be opened, the list is empty.
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) {
        return servers;
    }
    {
        // A stray atom any client may write there is no reason to end the program.
        XErrorGuard::install();
        // The guard's scope ends before the connection is closed.
        XErrorGuard guard(connection);
        readServers(connection, servers);
    }
    XCloseDisplay(connection);
    return servers;
}

}  // namespace ui
