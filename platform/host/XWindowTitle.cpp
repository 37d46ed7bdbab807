/*
 * Sets an X window's WM_NAME from a UTF-8 title by converting it into a UTF8_STRING text property.
 * It does nothing for a null or non-X window, or when the conversion fails.
 */
#include "platform/host/XWindowTitle.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ui {

void setXWindowTitle(SDL_Window* window, const std::string& title) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    char* text = const_cast<char*>(title.c_str());
    XTextProperty property{};
    if (Xutf8TextListToTextProperty(info.info.x11.display, &text, 1, XUTF8StringStyle, &property) !=
        Success) {
        return;
    }
    XSetWMName(info.info.x11.display, info.info.x11.window, &property);
    // Xlib allocated the property's bytes; they are freed once WM_NAME holds them.
    XFree(property.value);
}

}  // namespace ui
