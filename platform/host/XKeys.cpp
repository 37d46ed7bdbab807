/*
 * Intercepts one SDL window's X key events at the point where Xlib converts them from the wire. It
 * clears their window so that SDL and the input method's filters pass them on as system events,
 * and turns those events back into `KeyStroke`s. One file-static record holds the tap: `tapKeys`
 * fills it and saves Xlib's previous converters, `untapKeys` restores them, and `keysymOf` looks
 * keys up on its display. The other functions map X symbols and modifier state to SDL key codes,
 * Responder modifier bits and typed text.
 */
#include "platform/host/XKeys.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <utility>

#include "platform/uikit/Responder.h"

// Xlib's interface for converting events as they are read; last, for the macros it brings.
// clang-format off
#include <X11/Xlibint.h>
#undef min
#undef max
// clang-format on

namespace ui::XKeys {

namespace {

// Keys that are not characters, and the keypad's.
constexpr std::array<std::pair<std::uint32_t, SDL_Keycode>, 36> kNamedKeys{{
    {XK_Return, SDLK_RETURN},   {XK_KP_Enter, SDLK_KP_ENTER}, {XK_BackSpace, SDLK_BACKSPACE},
    {XK_Tab, SDLK_TAB},         {XK_ISO_Left_Tab, SDLK_TAB},  {XK_Escape, SDLK_ESCAPE},
    {XK_Delete, SDLK_DELETE},   {XK_KP_Delete, SDLK_DELETE},  {XK_Left, SDLK_LEFT},
    {XK_KP_Left, SDLK_LEFT},    {XK_Right, SDLK_RIGHT},       {XK_KP_Right, SDLK_RIGHT},
    {XK_Up, SDLK_UP},           {XK_KP_Up, SDLK_UP},          {XK_Down, SDLK_DOWN},
    {XK_KP_Down, SDLK_DOWN},    {XK_Home, SDLK_HOME},         {XK_KP_Home, SDLK_HOME},
    {XK_End, SDLK_END},         {XK_KP_End, SDLK_END},        {XK_Prior, SDLK_PAGEUP},
    {XK_KP_Prior, SDLK_PAGEUP}, {XK_Next, SDLK_PAGEDOWN},     {XK_KP_Next, SDLK_PAGEDOWN},
    {XK_F12, SDLK_F12},         {XK_KP_Space, SDLK_SPACE},    {XK_KP_0, SDLK_KP_0},
    {XK_KP_1, SDLK_KP_1},       {XK_KP_2, SDLK_KP_2},         {XK_KP_3, SDLK_KP_3},
    {XK_KP_4, SDLK_KP_4},       {XK_KP_5, SDLK_KP_5},         {XK_KP_6, SDLK_KP_6},
    {XK_KP_7, SDLK_KP_7},       {XK_KP_8, SDLK_KP_8},         {XK_KP_9, SDLK_KP_9},
}};

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

// The window whose keys are taken, and Xlib's own conversions of key events it replaces.
struct Tap {
    Display* display = nullptr;
    Window window = None;
    // The converters in place before the tap. They are called first so the event is filled in as
    // usual, and `untapKeys` restores them.
    WireToEvent press = nullptr;
    WireToEvent release = nullptr;
};
Tap tap;

// Runs as Xlib queues an event read from the server, before anyone looks at it. A key of the
// tapped window is queued for no window: the XIM's filters (registered on the window) leave it
// alone and SDL, finding no window of its own, only passes it on as a system event.
Bool takeKey(Display* display, XEvent* event, xEvent* wire) {
    // The wire type's high bit marks an event sent by another client; masking it lets such key
    // events through as well.
    const bool pressed = (wire->u.u.type & 0x7f) == KeyPress;
    WireToEvent convert = pressed ? tap.press : tap.release;
    // An event that Xlib's own converter rejects is rejected here too, and so is any event when no
    // converter was saved.
    if (!convert || !convert(display, event, wire)) {
        return False;
    }
    // Key events of other windows or displays keep their window and reach SDL as ordinary keys.
    if (display == tap.display && event->xkey.window == tap.window) {
        event->xkey.window = None;
    }
    return True;
}

Display* displayOf(SDL_Window* window, Window* xWindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Null when there is no window, when SDL cannot report it, or when it is not on X; `xWindow`
    // is then left untouched.
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    *xWindow = info.info.x11.window;
    return info.info.x11.display;
}

// Each modifier key's bit in the X state.
std::uint32_t modifierBit(std::uint32_t keysym) {
    switch (keysym) {
        case XK_Shift_L:
        case XK_Shift_R:
            return ShiftMask;
        case XK_Control_L:
        case XK_Control_R:
            return ControlMask;
        case XK_Alt_L:
        case XK_Alt_R:
        case XK_Meta_L:
        case XK_Meta_R:
            // Alt and Meta both map to Mod1 and Super to Mod4, which `modifiers` turns into
            // Alternate and Command.
            return Mod1Mask;
        case XK_Super_L:
        case XK_Super_R:
            return Mod4Mask;
        default:
            return 0;
    }
}

}  // namespace

unsigned long windowOf(SDL_Window* window) {
    Window xWindow = None;
    return displayOf(window, &xWindow) ? xWindow : None;
}

int connectionOf(SDL_Window* window) {
    Window xWindow = None;
    Display* display = displayOf(window, &xWindow);
    // This is the socket Xlib reads, so the host can wait on it beside other descriptors.
    return display ? ConnectionNumber(display) : -1;
}

bool tapKeys(SDL_Window* window) {
    // An earlier tap is undone first. Otherwise its converters would be lost and the new save
    // would record `takeKey` itself.
    untapKeys();
    Window xWindow = None;
    Display* display = displayOf(window, &xWindow);
    if (!display || !xWindow) {
        return false;
    }
    tap.display = display;
    tap.window = xWindow;
    tap.press = XESetWireToEvent(display, KeyPress, takeKey);
    tap.release = XESetWireToEvent(display, KeyRelease, takeKey);
    return true;
}

void untapKeys() {
    if (!tap.display) {
        return;
    }
    XESetWireToEvent(tap.display, KeyPress, tap.press);
    XESetWireToEvent(tap.display, KeyRelease, tap.release);
    // Clearing the record makes `keysymOf` return 0 and a second `untapKeys` do nothing.
    tap = {};
}

std::optional<KeyStroke> keyStroke(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    XEvent event = message.msg.x11.event;
    // Only events that `takeKey` stripped of their window are tapped keys; every other system
    // event gives none.
    if ((event.type != KeyPress && event.type != KeyRelease) || event.xkey.window != None) {
        return std::nullopt;
    }
    KeySym keysym = NoSymbol;
    char ignored[32];
    // The symbol after the layout, Shift and the locks, as an input method wants it.
    XLookupString(&event.xkey, ignored, sizeof ignored, &keysym, nullptr);
    KeyStroke key;
    key.keysym = static_cast<std::uint32_t>(keysym);
    key.keycode = event.xkey.keycode;
    key.state = event.xkey.state;
    key.release = event.type == KeyRelease;
    key.time = static_cast<std::uint32_t>(event.xkey.time);
    return key;
}

std::uint32_t keysymOf(const KeyStroke& key) {
    if (!tap.display) {
        return 0;
    }
    // A synthetic event on the tapped display lets `XLookupString` apply the current layout to a
    // keycode and state that an input method handed back.
    XKeyEvent event{};
    event.type = key.release ? KeyRelease : KeyPress;
    event.display = tap.display;
    event.window = tap.window;
    event.root = DefaultRootWindow(tap.display);
    event.keycode = key.keycode;
    event.state = key.state;
    event.same_screen = True;
    KeySym keysym = NoSymbol;
    char ignored[32];
    XLookupString(&event, ignored, sizeof ignored, &keysym, nullptr);
    return static_cast<std::uint32_t>(keysym);
}

std::uint32_t stateAfter(const KeyStroke& key) {
    const std::uint32_t bit = modifierBit(key.keysym);
    // Pressing Shift_L with state 0 gives ShiftMask, releasing it with ShiftMask set gives 0, and
    // a key that is not a modifier leaves the state unchanged.
    return key.release ? key.state & ~bit : key.state | bit;
}

std::int32_t sdlKeycode(std::uint32_t keysym) {
    // Linear search with the first match winning. Keypad navigation keys get the main block's
    // codes, while the keypad digits and Enter keep their own.
    for (const auto& [named, key] : kNamedKeys) {
        if (named == keysym) {
            return key;
        }
    }
    // Upper-case letters fold to lower case as SDL names letters, so keysym 'Q' gives 'q'.
    if (keysym >= 'A' && keysym <= 'Z') {
        return static_cast<SDL_Keycode>(keysym - 'A' + 'a');
    }
    // Other printable ASCII keysyms equal their characters; everything else is SDLK_UNKNOWN, which
    // is 0.
    if (keysym >= ' ' && keysym < 127) {
        return static_cast<SDL_Keycode>(keysym);
    }
    return SDLK_UNKNOWN;
}

unsigned modifiers(std::uint32_t state) {
    unsigned result = keyModifierNone;
    if (state & ShiftMask) {
        result |= keyModifierShift;
    }
    if (state & ControlMask) {
        result |= keyModifierControl;
    }
    if (state & Mod1Mask) {
        result |= keyModifierAlternate;
    }
    if (state & Mod4Mask) {
        result |= keyModifierCommand;
    }
    return result;
}

std::string text(const KeyStroke& key) {
    // With Control or Alt held the key is a shortcut, so even a character key types nothing.
    if (key.state & (ControlMask | Mod1Mask)) {
        return {};
    }
    char buffer[8] = {};
    const int size = xkb_keysym_to_utf8(key.keysym, buffer, sizeof buffer);
    // The size counts the terminating NUL, so 0 or 1 means there is nothing to type. For example,
    // 'é' gives 3: two bytes and the NUL.
    if (size <= 1) {
        return {};
    }
    const auto first = static_cast<unsigned char>(buffer[0]);
    // Control characters, such as those of Return or Escape, type nothing here; those keys are
    // reported through `sdlKeycode`.
    if (first < ' ' || first == 127) {
        return {};
    }
    return std::string(buffer, static_cast<std::size_t>(size - 1));
}

}  // namespace ui::XKeys
