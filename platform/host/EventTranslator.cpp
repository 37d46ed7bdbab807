/*
 * Translates SDL events into calls on the shared application's key window and the current first
 * responder, and returns a HostRequest telling the host loop what to do next. A press, drag and
 * release of the left button become one touch. That touch is kept in touch_ with the window it
 * began in, so later events reach that window even if another window becomes key. Keys go through
 * pressKey. Text and input-method composition go through commitText and compose, which track
 * composition_, the responder it belongs to and whether that responder shows it. InputMethodTarget
 * routes what a non-SDL input method hands back into these same methods.
 */
#include "platform/host/EventTranslator.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "platform/host/SdlClipboard.h"
#include "platform/host/XKeys.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/DisplayTracker.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/Responder.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/Window.h"

namespace ui {

namespace {

// The key window is looked up again at each event, so a window that became key in between is
// picked up; every caller checks for null.
std::shared_ptr<Window> keyWindow() {
    return Application::shared()->keyWindow();
}

// Moves the nearest scroll view under the point that can still move that way; nested lists pass
// the wheel outwards once the inner one is at its end.
void scrollAt(Window& window, Point point, Point delta) {
    // Starts at the deepest view under the point and climbs superviews. For example, an inner list
    // at its bottom given delta.y = 40 clamps back to its current offset, so to == from and the
    // next scroll view out is tried. If no scroll view can move, the wheel is dropped.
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

// Only a single printable ASCII byte counts; control bytes and longer strings, including
// multi-byte UTF-8, do not.
bool isCharacter(const std::string& input) {
    return input.size() == 1 && input[0] >= ' ' && input[0] < 127;
}

}  // namespace

// The previous hardware flag and clipboard are read before the setters replace them, so the
// destructor can put back exactly what was there.
EventTranslator::EventTranslator(double scale) : scale_(scale) {
    hadHardwareKeyboard_ = Keyboard::shared().isHardwareKeyboardAttached();
    Keyboard::shared().setHardwareKeyboardAttached(true);
    previousClipboard_ = Pasteboard::general().clipboard();
    Pasteboard::general().connect(SdlClipboard::make());
}

// Restores both saved values, whatever changed them while this translator lived.
EventTranslator::~EventTranslator() {
    Keyboard::shared().setHardwareKeyboardAttached(hadHardwareKeyboard_);
    Pasteboard::general().connect(previousClipboard_);
}

// Composition belongs to whoever was first responder when compose ran. Once another responder
// becomes first, composition_ keeps its text but no longer counts, so keys pass through again.
bool EventTranslator::isComposing() const {
    return !composition_.empty() && composer_.lock() == Responder::currentFirstResponder();
}

// Returns a reference to a static empty string rather than a temporary, so callers may keep the
// reference. Text comes back only while composing and no responder took the marked text.
const std::string& EventTranslator::composition() const {
    static const std::string none;
    return compositionShown_ || !isComposing() ? none : composition_;
}

// Unlike composition(), this ignores whether the responder shows the text itself.
const std::string& EventTranslator::composing() const {
    static const std::string none;
    return isComposing() ? composition_ : none;
}

// Drops the text without telling the responder; commitText clears shown marked text before calling
// this.
void EventTranslator::clearComposition() {
    composition_.clear();
    compositionShown_ = false;
}

// Named keys are checked first, then keypad digits, then printable codes as themselves. Keypad 0
// has its own case because its SDL code lies outside the SDLK_KP_1..SDLK_KP_9 range tested below.
std::string EventTranslator::keyInput(std::int32_t key) {
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return keyInputReturn;
        case SDLK_BACKSPACE:
            return keyInputBackspace;
        case SDLK_DELETE:
            return keyInputDelete;
        case SDLK_TAB:
            return keyInputTab;
        case SDLK_ESCAPE:
            return keyInputEscape;
        case SDLK_LEFT:
            return keyInputLeftArrow;
        case SDLK_RIGHT:
            return keyInputRightArrow;
        case SDLK_UP:
            return keyInputUpArrow;
        case SDLK_DOWN:
            return keyInputDownArrow;
        case SDLK_HOME:
            return keyInputHome;
        case SDLK_END:
            return keyInputEnd;
        case SDLK_PAGEUP:
            return keyInputPageUp;
        case SDLK_PAGEDOWN:
            return keyInputPageDown;
        case SDLK_KP_0:
            return "0";
        default:
            break;
    }
    // The keypad digits 1 to 9 have consecutive codes, so the offset gives the digit: SDLK_KP_4 is
    // 3 past SDLK_KP_1 and yields "4".
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return std::string(1, static_cast<char>('1' + (key - SDLK_KP_1)));
    }
    // Character keys are named by their character (letters in lower case).
    if (key >= ' ' && key < 127) {
        return std::string(1, static_cast<char>(key));
    }
    // Function keys, modifier keys and the rest return empty, which pressKey ignores.
    return {};
}

// The KMOD_ masks cover both the left and the right key, so either side sets the bit.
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

// Each bit maps to the left key, so modifiers(sdlModifiers(m)) gives back m, but a right-side SDL
// state does not come back as itself.
std::uint16_t EventTranslator::sdlModifiers(unsigned modifiers) {
    unsigned result = KMOD_NONE;
    if (modifiers & keyModifierShift) {
        result |= KMOD_LSHIFT;
    }
    if (modifiers & keyModifierControl) {
        result |= KMOD_LCTRL;
    }
    if (modifiers & keyModifierAlternate) {
        result |= KMOD_LALT;
    }
    if (modifiers & keyModifierCommand) {
        result |= KMOD_LGUI;
    }
    return static_cast<std::uint16_t>(result);
}

// At scale 2, a click at (300, 120) lands at point (150, 60); an odd pixel count gives half
// points.
Point EventTranslator::toPoints(int x, int y) const {
    return {x / scale_, y / scale_};
}

// touch_ is emptied before the window is told, so isTouching is already false while the window
// cancels. If the window is gone, the touch is simply dropped.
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
            // Only the left button is a finger; other buttons, and clicks with no key window,
            // still update pointer_ above.
            if (event.button.button != SDL_BUTTON_LEFT || !window) {
                return HostRequest::none;
            }
            // A second press without a release (the release went elsewhere) cancels the stale
            // finger first, so at most one touch exists at a time.
            if (touch_) {
                cancelTouch();
            }
            touchWindow_ = window;
            // SDL's click count becomes the tap count; a count of 0 is taken as 1.
            touch_ = window->beginTouch(pointer_, event.button.clicks > 0 ? event.button.clicks : 1);
            return HostRequest::none;
        }
        case SDL_MOUSEMOTION: {
            pointer_ = toPoints(event.motion.x, event.motion.y);
            auto window = touchWindow_.lock();
            // Without a finger down, motion only tracks the pointer. A finger keeps moving in the
            // window it began in, even if another window has become key.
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
            // touch_ is cleared before endTouch, so isTouching is already false while the window
            // handles the end.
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
            compose(event.edit.text);
            return HostRequest::none;
        case SDL_TEXTINPUT:
            commitText(event.text.text);
            return HostRequest::none;
        default:
            return HostRequest::none;
    }
}

HostRequest EventTranslator::handleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            return HostRequest::quit;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Sizes of zero or less are skipped, but the event still reports resized.
            if (auto window = keyWindow(); window && event.window.data1 > 0 && event.window.data2 > 0) {
                Point size = toPoints(event.window.data1, event.window.data2);
                Size points{size.x, size.y};
                // The pixels the window already has at a fractional scale are no new size.
                const Size now = window->bounds().size;
                // The comparison is made in pixels. For example, bounds 333.5 points wide at scale
                // 1.5 round to 500 pixels, so a 500-pixel report is not a new size, although 500 /
                // 1.5 = 333.33 points differs from the bounds.
                const bool same = std::lround(now.width * scale_) == event.window.data1 &&
                                  std::lround(now.height * scale_) == event.window.data2;
                if (!same && points != now) {
                    window->transitionToSize(points);
                }
            }
            // Returned for every size-change event, whether or not the bounds were changed.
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
    // The precise fields keep the fractional notches that smooth wheels and touchpads produce.
    double dx = event.wheel.preciseX;
    double dy = event.wheel.preciseY;
    // A flipped direction is undone, so dx and dy always mean the physical direction of the wheel.
    if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        dx = -dx;
        dy = -dy;
    }
    // Turning the wheel away from the user shows what is above: the offset goes down.
    Point delta{dx * wheelStep, -dy * wheelStep};
    // With Shift held, a vertical-only wheel scrolls sideways: one notch up (dy = 1) gives (0,
    // -40), which becomes (-40, 0).
    if (SDL_GetModState() & KMOD_SHIFT && delta.x == 0) {
        delta = {delta.y, 0};
    }
    scrollAt(*window, pointer_, delta);
    return HostRequest::none;
}

// Each edit replaces the whole composition and binds it to whoever is first responder now. An
// empty text still records that responder, but isComposing then reports false.
void EventTranslator::compose(const std::string& text) {
    composition_ = text;
    auto responder = Responder::currentFirstResponder();
    composer_ = responder;
    // When the responder does not take the marked text, composition() hands the text to the host
    // to draw.
    compositionShown_ = responder && responder->setMarkedText(composition_);
    DisplayTracker::markDirty();
}

// The text goes to the responder that was composing, even if focus has moved. Both fields are
// reset through std::exchange before insertText runs, so the translator already shows no
// composition during the insert.
void EventTranslator::commitComposition() {
    auto composer = composer_.lock();
    std::string text = std::exchange(composition_, {});
    const bool shown = std::exchange(compositionShown_, false);
    if (composer && !text.empty()) {
        if (shown) {
            // Marked text is cleared before the insert only where it was shown, so the text
            // appears once.
            composer->setMarkedText("");
        }
        composer->insertText(text);
    }
    DisplayTracker::markDirty();
}

// typed is taken by value so that its own bytes can be wiped below.
void EventTranslator::commitText(std::string typed) {
    auto responder = Responder::currentFirstResponder();
    // Only a composition for the current first responder is replaced. One for a former responder
    // is dropped by clearComposition without touching that responder.
    if (responder && isComposing()) {
        // The commit takes the composition's place.
        responder->setMarkedText("");
    }
    clearComposition();
    if (responder && !typed.empty()) {
        responder->insertText(typed);
    }
    // What was typed may be a password on its way into a secure keypad.
    explicit_bzero(typed.data(), typed.size());
    DisplayTracker::markDirty();
}

// F12 still reaches pressKey during composition, so snapshots keep working.
HostRequest EventTranslator::handleKey(const SDL_Event& event) {
    // While an input method composes, editing keys are its own.
    if (isComposing() && event.key.keysym.sym != SDLK_F12) {
        return HostRequest::none;
    }
    // The repeat flag matters only for F12.
    return pressKey(event.key.keysym.sym, modifiers(event.key.keysym.mod), event.key.repeat != 0);
}

// Keys from an input method skip the composition check and never count as repeats. The key goes
// first and its text after. Text is dropped when Control, Alt or the command key is held, so
// Ctrl+C runs a command without typing c.
HostRequest EventTranslator::typeKey(std::int32_t key, unsigned mods, const std::string& text) {
    const HostRequest request = pressKey(key, mods, false);
    const bool commandKey = mods & (keyModifierControl | keyModifierAlternate | keyModifierCommand);
    if (!text.empty() && !commandKey) {
        commitText(text);
    }
    return request;
}

HostRequest EventTranslator::pressKey(std::int32_t key, unsigned mods, bool repeat) {
    // A held F12 asks for one snapshot; its repeats ask for nothing.
    if (key == SDLK_F12) {
        return repeat ? HostRequest::none : HostRequest::snapshot;
    }
    const std::string input = keyInput(key);
    if (input.empty()) {
        return HostRequest::none;
    }
    auto responder = Responder::currentFirstResponder();
    // A character for a responder that takes text arrives as text input; only with Control, Alt
    // or the command key is it a key of its own.
    const bool commandKey = mods & (keyModifierControl | keyModifierAlternate | keyModifierCommand);
    // For example, a plain 'a' into a responder that shows a keyboard stops here and is typed
    // through commitText, while Ctrl+'a' goes on to Responder::pressKey.
    if (isCharacter(input) && !commandKey && responder && responder->showsKeyboard()) {
        return HostRequest::none;
    }
    // A true result means the key was taken, so the Escape fallback below is skipped.
    if (Responder::pressKey(input, mods)) {
        return HostRequest::none;
    }
    // An Escape that nothing took ends editing in the key window.
    if (input == keyInputEscape) {
        if (auto window = keyWindow()) {
            window->endEditing(true);
        }
    }
    return HostRequest::none;
}

// These forward the input method's callbacks unchanged, down the same paths as SDL's text and
// editing events.
void InputMethodTarget::commit(const std::string& text) {
    translator_.commitText(text);
}

void InputMethodTarget::compose(const std::string& text) {
    translator_.compose(text);
}

void InputMethodTarget::commitComposition() {
    translator_.commitComposition();
}

// The X stroke becomes an SDL key code, KeyModifier bits and the key's text. Without a requests_
// callback, the resulting HostRequest is not reported.
void InputMethodTarget::type(const KeyStroke& key) {
    const HostRequest request =
        translator_.typeKey(XKeys::sdlKeycode(key.keysym), XKeys::modifiers(key.state), XKeys::text(key));
    if (requests_) {
        requests_(request);
    }
}

}  // namespace ui
