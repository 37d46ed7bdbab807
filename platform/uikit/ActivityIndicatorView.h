#pragma once

#include "platform/uikit/View.h"

namespace ui {

enum class ActivityIndicatorStyle { medium, large, white, whiteLarge, gray };

// A spinner: twelve spokes around the centre. It draws a still picture; being "animating" is a
// state screens start and stop.
class ActivityIndicatorView : public View {
  public:
    explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::medium);

    ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle style);
    const Color& color() const { return color_; }
    void setColor(const Color& color);
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    // Hides the view at once when it is stopped.
    void setHidesWhenStopped(bool hides);

    // Shows the view; stopping hides it when `hidesWhenStopped`.
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override { return intrinsicContentSize(); }
    void draw(Canvas& canvas, const Rect& dirty) override;

  private:
    bool isLarge() const;

    ActivityIndicatorStyle style_;
    Color color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};

}  // namespace ui
