/*
 * Tracks a single-finger drag in window coordinates. The first touch records the start point; each
 * move updates the velocity and moves the state from possible to began once past the hysteresis,
 * then to changed. Lifting ends the gesture, or fails it if it never began. Translation is read as
 * the difference of two points converted into the asked view.
 */
#include "platform/uikit/PanGestureRecognizer.h"

#include <cmath>

#include "platform/uikit/View.h"

namespace ui {

Point PanGestureRecognizer::translationInView(const View* view) const {
    Point now = locationInView(nullptr);
    if (!view) {
        return {now.x - start_.x, now.y - start_.y};
    }
    // Both points are converted, so the translation follows the view's scale and rotation.
    Point a = view->convertPointFrom(start_, nullptr);
    Point b = view->convertPointFrom(now, nullptr);
    return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    Point now = locationInView(nullptr);
    // The start is moved so that translationInView(nullptr) reads the given translation at this
    // moment.
    start_ = {now.x - translation.x, now.y - translation.y};
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    return velocity_;
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    // Only the first finger resets the start; extra fingers keep the current drag.
    if (numberOfTouches() == 1) {
        start_ = locationInView(nullptr);
        last_ = start_;
        lastTime_ = event.timestamp();
        velocity_ = {};
    }
}

void PanGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
    Point p = locationInView(nullptr);
    double dt = event.timestamp() - lastTime_;
    // The dt guard keeps the previous velocity when two events share a timestamp; e.g. 30 points
    // in 0.05 s gives 600.
    if (dt > 0) {
        velocity_ = {(p.x - last_.x) / dt, (p.y - last_.y) / dt};
    }
    last_ = p;
    lastTime_ = event.timestamp();
    if (state() == GestureRecognizerState::possible) {
        // A move of (6,8) reaches exactly 10 and begins the gesture.
        if (std::hypot(p.x - start_.x, p.y - start_.y) >= hysteresis) {
            setState(GestureRecognizerState::began);
        }
    } else {
        setState(GestureRecognizerState::changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    // Lifting one of several fingers does not end the drag.
    if (numberOfTouches() > 1) {
        return;
    }
    setState(state() == GestureRecognizerState::possible ? GestureRecognizerState::failed
                                                         : GestureRecognizerState::ended);
}

void PanGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event) {
    setState(state() == GestureRecognizerState::possible ? GestureRecognizerState::failed
                                                         : GestureRecognizerState::cancelled);
}

void PanGestureRecognizer::reset() {
    velocity_ = {};
}

}  // namespace ui
