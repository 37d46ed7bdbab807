#pragma once

#include <string>
#include <vector>

namespace ui {

// The desktop's settings that name an input method for its programs; those not set are empty.
struct InputMethodSettings {
    std::string sdl;        // SDL_IM_MODULE
    std::string gtk;        // GTK_IM_MODULE
    std::string qt;         // QT_IM_MODULE
    std::string modifiers;  // XMODIFIERS

    static InputMethodSettings fromEnvironment();
    // The first of SDL_IM_MODULE, GTK_IM_MODULE and QT_IM_MODULE that is set, in the order SDL and
    // the toolkits read them, else XMODIFIERS' name; empty: none.
    std::string named() const;
    // "NAME" of XMODIFIERS' "@im=NAME", the XIM server Xlib opens; empty when it names none.
    std::string modifiersName() const;
};

// The way `InputMethod::connect` reaches the desktop's input method.
struct InputMethodPath {
    enum class Kind {
        ibus,     // IBus over D-Bus
        fcitx,    // fcitx over D-Bus
        xim,      // the XIM server `server`
        unnamed,  // IBus over D-Bus while it answers, else the XIM server `server` (empty: none)
    };
    Kind kind = Kind::unnamed;
    std::string server;
    // The name the desktop gave, where it names none of these and is taken as none named.
    std::string ignored;

    bool operator==(const InputMethodPath&) const = default;
};

// The path to the input method `settings` name, where the display lists the XIM servers `listed`
// (in its order). "xim" is the XIM server XMODIFIERS names (whatever it is, IBus's and fcitx's
// too), else the first listed, as Xlib takes it. Any other name is an XIM server when XMODIFIERS
// names it too (it may register after the program starts) or the display lists it; a name that is
// none of these is taken as none named.
InputMethodPath chooseInputMethod(const InputMethodSettings& settings,
                                  const std::vector<std::string>& listed);

// The names of the XIM servers the display lists (XIM_SERVERS on its root window), in its order.
std::vector<std::string> ximServersOn(const std::string& display);

}  // namespace ui
