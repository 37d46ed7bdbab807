#pragma once

#include <memory>

#include "platform/foundation/Timer.h"
#include "platform/uikit/GestureRecognizer.h"

namespace ui {

// Begins once the finger has stayed down `minimumPressDuration` seconds on the run loop without
// moving more than `allowableMovement`; moves are changes; lifting ends it. Lifting or wandering
// before the duration fails it.
class LongPressGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

  protected:
    void reset() override;

  private:
    void stopTimer();

    double minimumPressDuration_ = 0.5;
    double allowableMovement_ = 10;
    Point start_;
    std::shared_ptr<Timer> pressTimer_;
};

}  // namespace ui
