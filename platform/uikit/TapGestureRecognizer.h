#pragma once

#include <memory>

#include "platform/foundation/Timer.h"
#include "platform/uikit/GestureRecognizer.h"

namespace ui {

// Recognises when the required number of taps has been made with the required number of fingers,
// each tap close to where it began; fails when a finger wanders or the next tap does not begin
// within `maximumTapInterval` on the run loop.
class TapGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr double maximumTapInterval = 0.35;
    static constexpr double allowableMovement = 10;

    using GestureRecognizer::GestureRecognizer;
    ~TapGestureRecognizer() override;

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps < 1 ? 1 : taps; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    bool yieldsToControls() const override { return tapsRequired_ == 1 && touchesRequired_ == 1; }
    bool isAwaitingTouches() const override;

  protected:
    void reset() override;

  private:
    void stopTimer();

    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
    int taps_ = 0;
    std::size_t maxTouches_ = 0;
    Point start_;
    std::shared_ptr<Timer> intervalTimer_;
};

}  // namespace ui
