#pragma once

#include "platform/uikit/GestureRecognizer.h"

namespace ui {

// Begins once the finger has moved `hysteresis` points; every further move is a change and
// lifting ends it. Translation is measured from where the finger went down (or from where
// `setTranslation` put it); velocity from the last two moves, in points per second.
class PanGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr double hysteresis = 10;

    using GestureRecognizer::GestureRecognizer;

    // In the coordinates of `view` (null: the window's).
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    Point velocityInView(const View* view) const;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

  protected:
    void reset() override;

  private:
    Point start_;  // window coordinates
    Point last_;
    double lastTime_ = 0;
    Point velocity_;
};

}  // namespace ui
