#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace ui {

// A key as the X server reported it, in the terms an input method takes: the key symbol after the
// keyboard's layout and Shift, the X key code, the X modifier state.
struct KeyStroke {
    std::uint32_t keysym = 0;
    std::uint32_t keycode = 0;
    std::uint32_t state = 0;
    bool release = false;
    std::uint32_t time = 0;
};

// What an input method hands back, in the order it sent it.
namespace InputMethodEvent {
// Text it typed into the field.
struct Commit {
    std::string text;
};
// The text it is composing (empty: none).
struct Composition {
    std::string text;
};
// A key it hands back to be typed as it is (after the text it committed before it).
struct ForwardedKey {
    KeyStroke key;
};
// Its answer to a key given to it with `processKey`: whether it took the key.
struct Answer {
    std::uint64_t key = 0;
    bool handled = false;
};
// The connection to it ended.
struct Lost {};
// A new input context answers (the input method started, or started again): it knows nothing of
// the field yet.
struct Connected {};
}  // namespace InputMethodEvent

using InputMethodMessage =
    std::variant<InputMethodEvent::Commit, InputMethodEvent::Composition, InputMethodEvent::ForwardedKey,
                 InputMethodEvent::Answer, InputMethodEvent::Lost, InputMethodEvent::Connected>;

// The desktop's input method (IBus or fcitx) for one input context of this program, as a client
// speaks to it over D-Bus. Calls go out at once and do not wait; what the input method sends back
// is kept in its order and taken with `takeMessages` on the main thread. Main thread only, but for
// `wake`, which is called from the connection's thread when messages arrived.
class InputMethod {
  public:
    virtual ~InputMethod() = default;

    // The key symbol of a key an input method hands back by its code and state alone.
    using KeyLookup = std::function<std::uint32_t(const KeyStroke&)>;

    // The input method the desktop names for this program (chooseInputMethod), found and connected
    // off the main thread, and found again whenever it starts (again); not connected while none
    // answers. IBus and fcitx are spoken to over D-Bus; an XIM server, with the X window `xWindow`.
    // Where none is named: IBus, else (with `xWindow`) the display's XIM server while IBus does not
    // answer.
    static std::unique_ptr<InputMethod> connect(unsigned long xWindow = 0, KeyLookup lookUp = {});

    // "ibus", "fcitx" or "xim".
    virtual std::string name() const = 0;
    virtual bool isConnected() const = 0;

    virtual void focusIn() = 0;
    virtual void focusOut() = 0;
    // Drops what it was composing.
    virtual void reset() = 0;
    // Where the field is, in the screen's pixels, for its candidate and status windows.
    virtual void setCursorRect(int x, int y, int width, int height) = 0;
    // Gives it a key; its Answer names the number returned here.
    virtual std::uint64_t processKey(const KeyStroke& key) = 0;

    virtual std::vector<InputMethodMessage> takeMessages() = 0;
};

}  // namespace ui
