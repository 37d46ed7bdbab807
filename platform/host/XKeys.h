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
// Takes the X key events of `window` from SDL as the display delivers them: SDL and the display's
// XIM no longer see them as keys (no dead key is swallowed, no key or text event made of them). SDL
// passes them on as system events in their place among the display's other events, for the host
// to read with `keyStroke`. One window at a time, until `untapKeys`; false where it is not on X.
bool tapKeys(SDL_Window* window);
void untapKeys();
// The key of a tapped X key event that SDL passed on; none for other events.
std::optional<KeyStroke> keyStroke(const SDL_SysWMmsg& message);
// The symbol of a key by its code and state (an input method's key handed back), in the keyboard's
// layout of now, as `keyStroke` looks up the window's keys; 0 while no window's keys are taken.
std::uint32_t keysymOf(const KeyStroke& key);
// The X modifier state once the key went: a modifier key's own bit set by its press, cleared by its
// release.
std::uint32_t stateAfter(const KeyStroke& key);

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
