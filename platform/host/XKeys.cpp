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

}  // namespace

unsigned long windowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return 0;
    }
    return info.info.x11.window;
}

int connectionOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        !info.info.x11.display) {
        return -1;
    }
    return ConnectionNumber(info.info.x11.display);
}

std::optional<KeyStroke> keyStroke(const SDL_SysWMmsg& message, unsigned long window) {
    if (message.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    XEvent event = message.msg.x11.event;
    if ((event.type != KeyPress && event.type != KeyRelease) || event.xkey.window != window) {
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

std::int32_t sdlKeycode(std::uint32_t keysym) {
    for (const auto& [named, key] : kNamedKeys) {
        if (named == keysym) {
            return key;
        }
    }
    if (keysym >= 'A' && keysym <= 'Z') {
        return static_cast<SDL_Keycode>(keysym - 'A' + 'a');
    }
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
    if (key.state & (ControlMask | Mod1Mask)) {
        return {};
    }
    char buffer[8] = {};
    const int size = xkb_keysym_to_utf8(key.keysym, buffer, sizeof buffer);
    if (size <= 1) {
        return {};
    }
    const auto first = static_cast<unsigned char>(buffer[0]);
    if (first < ' ' || first == 127) {
        return {};
    }
    return std::string(buffer, static_cast<std::size_t>(size - 1));
}

}  // namespace ui::XKeys
