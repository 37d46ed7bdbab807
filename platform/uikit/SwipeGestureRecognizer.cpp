/*
 * Recognises a single-finger swipe by comparing the current touch location with the one where the
 * stroke began. It decides as soon as the stroke covers minimumDistance along its dominant axis.
 */
#include "platform/uikit/SwipeGestureRecognizer.h"

#include <cmath>

namespace ui {

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    // The start is recorded only when exactly one touch is down.
    if (numberOfTouches() == 1) {
        start_ = locationInView(nullptr);
    }
}

bool SwipeGestureRecognizer::evaluate() {
    Point p = locationInView(nullptr);
    double dx = p.x - start_.x;
    double dy = p.y - start_.y;
    // Ties go to the horizontal axis. A stroke with dx -60 and dy 20 is a left stroke, which fails
    // under the default right-only mask.
    bool horizontal = std::abs(dx) >= std::abs(dy);
    double distance = horizontal ? std::abs(dx) : std::abs(dy);
    if (distance < minimumDistance) {
        return false;
    }
    unsigned stroke = horizontal ? (dx > 0 ? swipeDirectionRight : swipeDirectionLeft)
                                 : (dy > 0 ? swipeDirectionDown : swipeDirectionUp);
    setState((direction_ & stroke) ? GestureRecognizerState::recognized : GestureRecognizerState::failed);
    return true;
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
    evaluate();
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    // A finger that lifts before covering the distance fails the gesture.
    if (state() == GestureRecognizerState::possible && !evaluate()) {
        setState(GestureRecognizerState::failed);
    }
}

void SwipeGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event) {
    setState(GestureRecognizerState::failed);
}

}  // namespace ui
