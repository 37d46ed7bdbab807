#include "platform/host/EventTranslator.h"

#include <SDL.h>

#include "platform/uikit/Application.h"
#include "platform/uikit/DisplayTracker.h"
#include "platform/uikit/Responder.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/Window.h"

namespace ui {

namespace {

std::shared_ptr<Window> keyWindow() {
    return Application::shared()->keyWindow();
}

// Moves the nearest scroll view under the point that can still move that way; nested lists pass
// the wheel outwards once the inner one is at its end.
void scrollAt(Window& window, Point point, Point delta) {
    auto view = window.hitTest(point, nullptr);
    for (; view; view = view->superview()) {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(view);
        if (!scroll || !scroll->isScrollEnabled()) {
            continue;
        }
        Point from = scroll->contentOffset();
        Point to = scroll->clampedContentOffset({from.x + delta.x, from.y + delta.y});
        if (to != from) {
            scroll->setContentOffset(to);
            return;
        }
    }
}

}  // namespace

unsigned EventTranslator::modifiers(std::uint16_t sdl) {
    unsigned result = keyModifierNone;
    if (sdl & KMOD_SHIFT) {
        result |= keyModifierShift;
    }
    if (sdl & KMOD_CTRL) {
        result |= keyModifierControl;
    }
    if (sdl & KMOD_ALT) {
        result |= keyModifierAlternate;
    }
    if (sdl & KMOD_GUI) {
        result |= keyModifierCommand;
    }
    return result;
}

Point EventTranslator::toPoints(int x, int y) const {
    return {x / scale_, y / scale_};
}

void EventTranslator::cancelTouch() {
    auto touch = std::move(touch_);
    touch_.reset();
    if (auto window = touchWindow_.lock(); window && touch) {
        window->cancelTouch(touch);
    }
}

HostRequest EventTranslator::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return HostRequest::quit;
        case SDL_WINDOWEVENT:
            return handleWindowEvent(event);
        case SDL_MOUSEBUTTONDOWN: {
            pointer_ = toPoints(event.button.x, event.button.y);
            auto window = keyWindow();
            if (event.button.button != SDL_BUTTON_LEFT || !window) {
                return HostRequest::none;
            }
            if (touch_) {
                cancelTouch();
            }
            touchWindow_ = window;
            touch_ = window->beginTouch(pointer_, event.button.clicks > 0 ? event.button.clicks : 1);
            return HostRequest::none;
        }
        case SDL_MOUSEMOTION: {
            pointer_ = toPoints(event.motion.x, event.motion.y);
            auto window = touchWindow_.lock();
            if (!touch_ || !window) {
                return HostRequest::none;
            }
            window->moveTouch(touch_, pointer_);
            return HostRequest::none;
        }
        case SDL_MOUSEBUTTONUP: {
            pointer_ = toPoints(event.button.x, event.button.y);
            auto window = touchWindow_.lock();
            if (event.button.button != SDL_BUTTON_LEFT || !touch_ || !window) {
                return HostRequest::none;
            }
            auto touch = std::move(touch_);
            touch_.reset();
            // The finger lifts where the button came up, even without a motion event before it.
            if (touch->locationInWindow() != pointer_) {
                window->moveTouch(touch, pointer_);
            }
            window->endTouch(touch);
            return HostRequest::none;
        }
        case SDL_MOUSEWHEEL:
            return handleWheel(event);
        case SDL_KEYDOWN:
            return handleKey(event);
        case SDL_TEXTEDITING:
            composition_ = event.edit.text;
            DisplayTracker::markDirty();
            return HostRequest::none;
        case SDL_TEXTINPUT: {
            composition_.clear();
            auto responder = Responder::currentFirstResponder();
            if (responder && event.text.text[0] != '\0') {
                responder->insertText(event.text.text);
            }
            DisplayTracker::markDirty();
            return HostRequest::none;
        }
        default:
            return HostRequest::none;
    }
}

HostRequest EventTranslator::handleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            return HostRequest::quit;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (auto window = keyWindow(); window && event.window.data1 > 0 && event.window.data2 > 0) {
                Point size = toPoints(event.window.data1, event.window.data2);
                Size points{size.x, size.y};
                if (points != window->bounds().size) {
                    window->transitionToSize(points);
                }
            }
            return HostRequest::resized;
        case SDL_WINDOWEVENT_EXPOSED:
            return HostRequest::redraw;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A button released outside a window that lost the pointer never comes back to us.
            if (touch_) {
                cancelTouch();
            }
            return HostRequest::none;
        default:
            return HostRequest::none;
    }
}

HostRequest EventTranslator::handleWheel(const SDL_Event& event) {
    auto window = keyWindow();
    if (!window) {
        return HostRequest::none;
    }
#if SDL_VERSION_ATLEAST(2, 26, 0)
    pointer_ = toPoints(event.wheel.mouseX, event.wheel.mouseY);
#endif
    double dx = event.wheel.preciseX;
    double dy = event.wheel.preciseY;
    if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        dx = -dx;
        dy = -dy;
    }
    // Turning the wheel away from the user shows what is above: the offset goes down.
    Point delta{dx * wheelStep, -dy * wheelStep};
    if (SDL_GetModState() & KMOD_SHIFT && delta.x == 0) {
        delta = {delta.y, 0};
    }
    scrollAt(*window, pointer_, delta);
    return HostRequest::none;
}

HostRequest EventTranslator::handleKey(const SDL_Event& event) {
    const SDL_Keycode key = event.key.keysym.sym;
    const unsigned mods = modifiers(event.key.keysym.mod);
    if (key == SDLK_F12) {
        return event.key.repeat ? HostRequest::none : HostRequest::snapshot;
    }
    // While an input method composes, editing keys are its own.
    if (!composition_.empty()) {
        return HostRequest::none;
    }
    auto responder = Responder::currentFirstResponder();
    switch (key) {
        case SDLK_BACKSPACE:
            if (responder) {
                responder->deleteBackward();
            }
            return HostRequest::none;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // A responder's own Return (send, new line) comes first; else Return is typed.
            if (!Responder::dispatchKeyCommand("\r", mods) && responder &&
                (mods & ~unsigned(keyModifierShift)) == 0) {
                responder->insertText("\n");
            }
            return HostRequest::none;
        case SDLK_ESCAPE:
            if (auto window = keyWindow()) {
                window->endEditing(true);
            }
            return HostRequest::none;
        default:
            return HostRequest::none;
    }
}

}  // namespace ui
