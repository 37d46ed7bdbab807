/*
 * Keeps one keyboard's visibility and frame in step with first-responder changes and announces
 * each move through the default notification center. Responder reports a new or resigned first
 * responder. For inputs that use the on-screen keyboard, the height comes from the idiom, the
 * hardware-keyboard flag and the input and accessory views, and the frame slides up from, or down
 * below, the bottom of the screen. Each move posts its will notification at once and schedules its
 * did notification after the animation duration; a later move cancels the earlier did. A live
 * TransferScope suppresses the hide on resign.
 */
#include "platform/uikit/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/Window.h"

namespace ui {

namespace {

// The bounds the keyboard sits at the bottom of: the responder's window, else the key window,
// else the main screen.
Rect screenBoundsFor(Responder& responder) {
    if (auto view = dynamic_cast<View*>(&responder)) {
        if (auto window = view->window()) {
            return window->bounds();
        }
    }
    if (auto window = Application::shared()->keyWindow()) {
        return window->bounds();
    }
    return Window::mainScreenBounds();
}

double heightOf(const std::shared_ptr<View>& view) {
    return view ? view->frame().height() : 0;
}

double keyboardHeightFor(Responder& responder, bool hardwareKeyboard) {
    std::shared_ptr<View> input;
    std::shared_ptr<View> accessory;
    if (auto field = dynamic_cast<TextField*>(&responder)) {
        input = field->inputView();
        accessory = field->inputAccessoryView();
    } else if (auto textView = dynamic_cast<TextView*>(&responder)) {
        input = textView->inputView();
        accessory = textView->inputAccessoryView();
    }
    // Example on a phone: no input view and a 44-point accessory give 336 + 44 = 380; an input
    // view of 200 replaces the 336, giving 244; a hardware keyboard with neither view gives 0.
    double base = hardwareKeyboard ? 0
                  : Application::shared()->userInterfaceIdiom() == UserInterfaceIdiom::pad
                      ? Keyboard::tabletHeight
                      : Keyboard::phoneHeight;
    return (input ? heightOf(input) : base) + heightOf(accessory);
}

std::optional<Rect> rectValue(const Notification& notification, const char* key) {
    auto value = notification.value(key);
    if (!value) {
        return std::nullopt;
    }
    auto rect = value->asObject<Rect>();
    return rect ? std::optional<Rect>(*rect) : std::nullopt;
}

}  // namespace

Keyboard& Keyboard::shared() {
    static Keyboard keyboard;
    return keyboard;
}

std::optional<Rect> Keyboard::endFrame(const Notification& notification) {
    return rectValue(notification, frameEndKey);
}

std::optional<Rect> Keyboard::beginFrame(const Notification& notification) {
    return rectValue(notification, frameBeginKey);
}

std::optional<double> Keyboard::duration(const Notification& notification) {
    auto value = notification.value(animationDurationKey);
    return value ? value->asDouble() : std::nullopt;
}

std::optional<int> Keyboard::curve(const Notification& notification) {
    auto value = notification.value(animationCurveKey);
    return value ? value->asInt32() : std::nullopt;
}

bool Keyboard::usesOnScreenKeyboard(const Responder& responder) {
    return responder.showsKeyboard() && !responder.hasOwnKeypad();
}

void Keyboard::responderDidBecomeFirst(Responder& responder) {
    if (!usesOnScreenKeyboard(responder)) {
        return;
    }
    Rect screen = screenBoundsFor(responder);
    double height = keyboardHeightFor(responder, hardwareKeyboard_);
    if (hardwareKeyboard_ && height <= 0) {
        // A hardware keyboard and nothing to put up: what another input put up goes down.
        hide();
        return;
    }
    // Example: window bounds 390 x 844 at the origin and a height of 336 give an end frame at y
    // 508.
    Rect end{screen.x(), screen.maxY() - height, screen.width(), height};
    // When already visible, as when focus moves between inputs, the slide starts from the current
    // frame, so a height change animates from the old height; otherwise it starts just below the
    // screen.
    Rect begin = visible_ ? frame_ : Rect{screen.x(), screen.maxY(), screen.width(), height};
    visible_ = true;
    frame_ = end;
    post(willShowNotification, begin, end);
    scheduleDid(didShowNotification, begin, end);
}

void Keyboard::responderDidResign(Responder& responder) {
    // During a transfer, the next responder's responderDidBecomeFirst moves the keyboard from
    // where it stands, so no hide is posted in between.
    if (!usesOnScreenKeyboard(responder) || transferring_ > 0) {
        return;
    }
    hide();
}

void Keyboard::hide() {
    if (!visible_) {
        return;
    }
    Rect begin = frame_;
    // Moves down by its own height, ending with its top at the former bottom edge, which frame()
    // then reports.
    Rect end{begin.x(), begin.maxY(), begin.width(), begin.height()};
    visible_ = false;
    frame_ = end;
    post(willHideNotification, begin, end);
    scheduleDid(didHideNotification, begin, end);
}

void Keyboard::post(const char* name, const Rect& begin, const Rect& end) {
    Dictionary info{
        {frameBeginKey, Value(std::make_shared<Rect>(begin))},
        {frameEndKey, Value(std::make_shared<Rect>(end))},
        {animationDurationKey, Value(animationDuration)},
        {animationCurveKey, Value(static_cast<std::int32_t>(animationCurve))},
        {isLocalKey, Value(true)},
    };
    NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
}

void Keyboard::scheduleDid(const char* name, const Rect& begin, const Rect& end) {
    // Cancelling the earlier did keeps only the latest move's did notification: a quick show then
    // hide posts will-show, will-hide and did-hide.
    if (pendingDid_) {
        pendingDid_->invalidate();
    }
    // Capturing this depends on the keyboard being the function-local static from shared(); the
    // name pointers are the class's constexpr strings.
    pendingDid_ = RunLoop::main().asyncAfter(animationDuration, [this, name, begin, end] {
        pendingDid_.reset();
        post(name, begin, end);
    });
}

void Keyboard::reset() {
    if (pendingDid_) {
        pendingDid_->invalidate();
        pendingDid_.reset();
    }
    visible_ = false;
    frame_ = {};
    transferring_ = 0;
}

// Each active scope adds one to the shared counter and its destructor takes it away, so nested
// scopes keep the keyboard up until the last one ends; an inactive scope changes nothing.
Keyboard::TransferScope::TransferScope(bool active) : active_(active) {
    if (active_) {
        ++shared().transferring_;
    }
}

Keyboard::TransferScope::~TransferScope() {
    if (active_) {
        --shared().transferring_;
    }
}

}  // namespace ui
