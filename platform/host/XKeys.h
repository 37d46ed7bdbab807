#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/host/InputMethod.h"

struct SDL_SysWMmsg;
struct SDL_Window;

namespace ui {

// Keys as the X server names them, for the keys that reach the host around SDL (through the input
// method): what they are to the rest of the host.
namespace XKeys {

// The X window SDL shows `window` in; 0 when it is not an X window.
unsigned long windowOf(SDL_Window* window);
// The descriptor of the connection to the X server that `window` is on; -1 when it is not on X.
int connectionOf(SDL_Window* window);
// The key of an X key event that SDL passed on for `window`; none for other events and windows.
std::optional<KeyStroke> keyStroke(const SDL_SysWMmsg& message, unsigned long window);

// The SDL key code an SDL event would carry for the key symbol (letters in lower case); 0 for
// keys that mean nothing to the application.
std::int32_t sdlKeycode(std::uint32_t keysym);
// The X modifier state as Responder key modifier bits.
unsigned modifiers(std::uint32_t state);
// The text the key types: its character; none for keys that type no character and while Control
// or Alt is held.
std::string text(const KeyStroke& key);

}  // namespace XKeys

}  // namespace ui
