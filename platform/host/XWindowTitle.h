#pragma once

#include <string>

struct SDL_Window;

namespace ui {

// The title of an X window in the properties a window list or task bar reads: the legacy WM_NAME
// holds it as UTF-8 and says so (SDL labels the UTF-8 bytes as Latin-1 outside a UTF-8 locale).
// Nothing off X.
void setXWindowTitle(SDL_Window* window, const std::string& title);

}  // namespace ui
