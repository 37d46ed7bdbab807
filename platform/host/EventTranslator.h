#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/Geometry.h"

union SDL_Event;

namespace ui {

class Touch;
class Window;

// What the host must do after an event. Changes to the views need nothing: they mark the display
// tracker themselves. `redraw`: the window lost its pixels; `resized`: it has a new size.
enum class HostRequest { none, redraw, resized, snapshot, quit };

// Turns SDL events into what the key window of the shared application and the first responder
// understand: the left mouse button as one finger, the wheel as scrolling of the nearest scroll
// view that can move, keys and typed text to the first responder. Needs no display: it reads the
// event's fields (and SDL's modifier state for Shift+wheel), so tests feed it made-up events.
class EventTranslator {
  public:
    // Points a wheel notch scrolls.
    static constexpr double wheelStep = 40;

    // `scale`: window units (mouse coordinates, window sizes) per point.
    explicit EventTranslator(double scale = 1) : scale_(scale) {}

    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }

    HostRequest handle(const SDL_Event& event);

    // The text an input method is composing (not yet typed into the responder); empty when none.
    const std::string& composition() const { return composition_; }
    void clearComposition() { composition_.clear(); }
    // A finger (the left button) is down.
    bool isTouching() const { return touch_ != nullptr; }
    // Ends a finger that is down as cancelled (the window lost the pointer).
    void cancelTouch();

    // SDL's modifier state as KeyModifier bits.
    static unsigned modifiers(std::uint16_t sdlModifiers);

  private:
    Point toPoints(int x, int y) const;
    HostRequest handleKey(const SDL_Event& event);
    HostRequest handleWheel(const SDL_Event& event);
    HostRequest handleWindowEvent(const SDL_Event& event);

    double scale_;
    std::shared_ptr<Touch> touch_;
    std::weak_ptr<Window> touchWindow_;
    Point pointer_;
    std::string composition_;
};

}  // namespace ui
