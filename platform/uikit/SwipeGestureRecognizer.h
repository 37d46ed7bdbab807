#pragma once

#include "platform/uikit/GestureRecognizer.h"

namespace ui {

// Bits, combined with |.
enum SwipeDirection : unsigned {
    swipeDirectionRight = 1,
    swipeDirectionLeft = 2,
    swipeDirectionUp = 4,
    swipeDirectionDown = 8,
};

// Recognises a stroke of at least `minimumDistance` points mainly along one of its directions;
// fails on a stroke along another direction or a finger lifted before the distance.
class SwipeGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr double minimumDistance = 50;

    using GestureRecognizer::GestureRecognizer;

    unsigned direction() const { return direction_; }
    void setDirection(unsigned direction) { direction_ = direction; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

  private:
    // True once decided.
    bool evaluate();

    unsigned direction_ = swipeDirectionRight;
    Point start_;
};

}  // namespace ui
