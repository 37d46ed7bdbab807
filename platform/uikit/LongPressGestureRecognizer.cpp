/*
 * Drives the long-press state machine. The first touch records where it began and starts a
 * one-shot timer on the main run loop; if the timer fires while the recogniser is still possible
 * and holding a finger, the gesture begins. Moving too far before that fails it; once the gesture
 * has begun, each move reports changed. Lifting or cancelling fails the press before it begins,
 * and otherwise ends or cancels it. Every exit path stops the timer.
 */
#include "platform/uikit/LongPressGestureRecognizer.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"

namespace ui {

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
    stopTimer();
}

void LongPressGestureRecognizer::stopTimer() {
    if (pressTimer_) {
        pressTimer_->invalidate();
        pressTimer_.reset();
    }
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    // Later fingers keep the first finger's timer and start point.
    if (numberOfTouches() > 1) {
        return;
    }
    start_ = locationInView(nullptr);
    // The timer holds only a weak reference, so it never keeps the recogniser alive.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    pressTimer_ = RunLoop::main().asyncAfter(minimumPressDuration_, [weak] {
        auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
        if (self && self->state() == GestureRecognizerState::possible && self->numberOfTouches() > 0) {
            // The fired timer's handle is dropped before the state changes.
            self->pressTimer_.reset();
            self->setState(GestureRecognizerState::began);
        }
    });
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
    if (state() == GestureRecognizerState::possible) {
        Point p = locationInView(nullptr);
        if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement_) {
            stopTimer();
            setState(GestureRecognizerState::failed);
        }
    } else {
        setState(GestureRecognizerState::changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    stopTimer();
    setState(state() == GestureRecognizerState::possible ? GestureRecognizerState::failed
                                                         : GestureRecognizerState::ended);
}

void LongPressGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event) {
    stopTimer();
    setState(state() == GestureRecognizerState::possible ? GestureRecognizerState::failed
                                                         : GestureRecognizerState::cancelled);
}

void LongPressGestureRecognizer::reset() {
    stopTimer();
}

}  // namespace ui
