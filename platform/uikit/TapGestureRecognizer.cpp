/*
 * Counts finger-down and finger-up cycles. Each begin records the peak finger count and where the
 * touch started, and a move beyond allowableMovement fails the gesture. Each final lift that
 * matches the required finger count adds a tap. Between taps a run-loop timer fails the gesture
 * unless a new touch begins within maximumTapInterval; a new begin, reset or destruction stops it.
 */
#include "platform/uikit/TapGestureRecognizer.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"

namespace ui {

TapGestureRecognizer::~TapGestureRecognizer() {
    stopTimer();
}

void TapGestureRecognizer::stopTimer() {
    if (intervalTimer_) {
        intervalTimer_->invalidate();
        intervalTimer_.reset();
    }
}

bool TapGestureRecognizer::isAwaitingTouches() const {
    return taps_ > 0 && state() == GestureRecognizerState::possible;
}

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    stopTimer();
    // maxTouches_ keeps the highest count seen during one tap, so fingers put down one after
    // another still count together.
    maxTouches_ = std::max(maxTouches_, numberOfTouches());
    if (numberOfTouches() > static_cast<std::size_t>(touchesRequired_)) {
        setState(GestureRecognizerState::failed);
        return;
    }
    // Movement is measured from where the most recent touch began.
    start_ = locationInView(nullptr);
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
    Point p = locationInView(nullptr);
    if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement) {
        setState(GestureRecognizerState::failed);
    }
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    // The ending touch is still counted here; the tap completes when it is the last one down.
    if (numberOfTouches() > 1) {
        return;
    }
    if (maxTouches_ != static_cast<std::size_t>(touchesRequired_)) {
        setState(GestureRecognizerState::failed);
        return;
    }
    maxTouches_ = 0;
    ++taps_;
    if (taps_ >= tapsRequired_) {
        setState(GestureRecognizerState::recognized);
        return;
    }
    // The timer holds only a weak reference, so a recognizer destroyed first is not kept alive.
    // When it fires, it fails the gesture only if the gesture is still possible and no finger is
    // down.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    intervalTimer_ = RunLoop::main().asyncAfter(maximumTapInterval, [weak] {
        auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock());
        if (self && self->state() == GestureRecognizerState::possible && self->numberOfTouches() == 0) {
            self->intervalTimer_.reset();
            self->setState(GestureRecognizerState::failed);
        }
    });
}

void TapGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event) {
    setState(GestureRecognizerState::failed);
}

// Clears the tap and finger counts and the timer, so the next gesture starts from zero taps.
void TapGestureRecognizer::reset() {
    stopTimer();
    taps_ = 0;
    maxTouches_ = 0;
}

}  // namespace ui
