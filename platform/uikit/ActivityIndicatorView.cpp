/*
 * Draws a spinner as twelve spokes whose opacity rises around the circle, sized by its style. The
 * style sets the default colour. Starting and stopping only toggle the animating flag and
 * visibility; the drawing does not change over time.
 */
#include "platform/uikit/ActivityIndicatorView.h"

#include <cmath>
#include <numbers>

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style) : style_(style) {
    // setStyle derives the colour from the style, so a new view is gray or white without a
    // setColor call.
    setStyle(style);
    setFrame({{0, 0}, intrinsicContentSize()});
    // Starts hidden because it is not animating and hides-when-stopped starts true.
    setHidden(true);
    setUserInteractionEnabled(false);
}

bool ActivityIndicatorView::isLarge() const {
    return style_ == ActivityIndicatorStyle::large || style_ == ActivityIndicatorStyle::whiteLarge;
}

void ActivityIndicatorView::setStyle(ActivityIndicatorStyle style) {
    style_ = style;
    color_ = style == ActivityIndicatorStyle::white || style == ActivityIndicatorStyle::whiteLarge
                 ? Color::whiteColor()
                 : Color::grayColor();
    setNeedsDisplay();
}

void ActivityIndicatorView::setColor(const Color& color) {
    color_ = color;
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    if (hides && !animating_) {
        setHidden(true);
    }
}

void ActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) {
        setHidden(true);
    }
}

Size ActivityIndicatorView::intrinsicContentSize() const {
    double side = isLarge() ? 37 : 20;
    return {side, side};
}

void ActivityIndicatorView::draw(Canvas& canvas, const Rect&) {
    Rect b = bounds();
    double radius = std::min(b.width(), b.height()) / 2;
    Point c = b.center();
    canvas.setLineWidth(radius * 0.2);
    canvas.setLineCap(LineCap::round);
    for (int i = 0; i < 12; ++i) {
        double angle = i * std::numbers::pi / 6;
        // Spoke i sits at i times 30 degrees. Its alpha ramps linearly from 0.3 of the colour's
        // alpha at i = 0 to all of it at i = 11.
        canvas.setStrokeColor(color_.withAlpha(color_.alpha() * (0.3 + 0.7 * i / 11.0)));
        // Spokes run from 45% to 90% of the radius: in a 20-point view the radius is 10, the line
        // is 2 wide, and each spoke reaches from 4.5 to 9 points out.
        Point inner{c.x + std::cos(angle) * radius * 0.45, c.y + std::sin(angle) * radius * 0.45};
        Point outer{c.x + std::cos(angle) * radius * 0.9, c.y + std::sin(angle) * radius * 0.9};
        canvas.strokePath(Path().moveTo(inner).lineTo(outer));
    }
}

}  // namespace ui
