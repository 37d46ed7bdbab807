#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/host/InputMethodKeys.h"

#include "platform/render/Geometry.h"
#include "platform/uikit/Pasteboard.h"

union SDL_Event;

namespace ui {

class Responder;
class Touch;
class Window;

// What the host must do after an event. Changes to the views need nothing: they mark the display
// tracker themselves. `redraw`: the window lost its pixels; `resized`: it has a new size.
enum class HostRequest { none, redraw, resized, snapshot, quit };

// Turns SDL events into what the key window of the shared application and the first responder
// understand: the left mouse button as one finger, the wheel as scrolling of the nearest scroll
// view that can move, keys as Responder::pressKey (key commands, then the first responder's
// editing), typed text and an input method's composition to the first responder. Needs no
// display: it reads the event's fields (and SDL's modifier state for Shift+wheel), so tests feed
// it made-up events.
//
// While a translator lives the application has a desktop keyboard and clipboard: the keyboard is a
// hardware one (no on-screen keyboard takes room) and the general pasteboard is SDL's clipboard.
class EventTranslator {
  public:
    // Points a wheel notch scrolls.
    static constexpr double wheelStep = 40;

    // `scale`: window units (mouse coordinates, window sizes) per point.
    explicit EventTranslator(double scale = 1);
    ~EventTranslator();
    EventTranslator(const EventTranslator&) = delete;
    EventTranslator& operator=(const EventTranslator&) = delete;

    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }

    HostRequest handle(const SDL_Event& event);

    // What an input method hands back where no SDL event tells it: the text it typed, the text it
    // is composing, and a key typed as it is (an SDL key code and KeyModifier bits) with the text
    // that key types. Such a key is the input method's to give, so it counts while it composes.
    void commitText(std::string text);
    void compose(const std::string& text);
    HostRequest typeKey(std::int32_t sdlKeycode, unsigned modifiers, const std::string& text);

    // The text an input method is composing (not yet typed) where the first responder does not
    // show it itself, for the host to show; empty when none.
    const std::string& composition() const;
    // The text an input method is composing for the first responder, whoever shows it.
    const std::string& composing() const;
    // An input method is composing for the first responder, shown by it or not. A change of first
    // responder ends it.
    bool isComposing() const;
    void clearComposition();
    // Types what an input method is composing into the responder it composes for, first responder
    // or not any more.
    void commitComposition();
    // A finger (the left button) is down.
    bool isTouching() const { return touch_ != nullptr; }
    // Ends a finger that is down as cancelled (the window lost the pointer).
    void cancelTouch();

    // SDL's modifier state as KeyModifier bits, and KeyModifier bits as SDL's (its left keys).
    static unsigned modifiers(std::uint16_t sdlModifiers);
    static std::uint16_t sdlModifiers(unsigned modifiers);
    // The key as Responder::pressKey names it (a character, or a keyInput name); empty for keys
    // that mean nothing to the application.
    static std::string keyInput(std::int32_t sdlKeycode);

  private:
    Point toPoints(int x, int y) const;
    HostRequest handleKey(const SDL_Event& event);
    HostRequest pressKey(std::int32_t sdlKeycode, unsigned modifiers, bool repeat);
    HostRequest handleWheel(const SDL_Event& event);
    HostRequest handleWindowEvent(const SDL_Event& event);

    double scale_;
    std::shared_ptr<Touch> touch_;
    std::weak_ptr<Window> touchWindow_;
    Point pointer_;
    std::string composition_;
    bool compositionShown_ = false;
    std::weak_ptr<Responder> composer_;
    bool hadHardwareKeyboard_ = false;
    Pasteboard::Clipboard previousClipboard_;
};

// Gives what an input method hands back to the first responder through a translator: its text, its
// composition, and the keys it types as they are (X keys); what the host must do after a key goes
// to `requests`.
class InputMethodTarget final : public InputMethodKeys::Target {
  public:
    InputMethodTarget(EventTranslator& translator, std::function<void(HostRequest)> requests)
        : translator_(translator), requests_(std::move(requests)) {}
    void commit(const std::string& text) override;
    void compose(const std::string& text) override;
    void commitComposition() override;
    void type(const KeyStroke& key) override;

  private:
    EventTranslator& translator_;
    std::function<void(HostRequest)> requests_;
};

}  // namespace ui
