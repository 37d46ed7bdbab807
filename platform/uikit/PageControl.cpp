/*
 * Keeps a page count and a current page within it, draws the dots centred in the bounds, and turns
 * a tap into a one-page step. Setters that change the look ask for a redraw; the count setter also
 * clamps the current page again and rechecks hiding for a single page.
 */
#include "platform/uikit/PageControl.h"

#include <algorithm>

namespace ui {

void PageControl::setNumberOfPages(int pages) {
    numberOfPages_ = std::max(0, pages);
    setCurrentPage(currentPage_);
    updateVisibility();
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
    // With 0 pages the range is 0 to 0; with 5 pages, page 7 becomes 4.
    currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
    hidesForSinglePage_ = hides;
    updateVisibility();
}

void PageControl::updateVisibility() {
    // Turning the flag off leaves the hidden state as it is.
    if (hidesForSinglePage_) {
        setHidden(numberOfPages_ <= 1);
    }
}

void PageControl::setPageIndicatorTintColor(const Color& color) {
    indicatorColor_ = color;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const Color& color) {
    currentColor_ = color;
    setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages) const {
    if (pages <= 0) {
        return {0, 0};
    }
    // Dots plus the gaps between them, 37 high: 3 pages give 3 × 7 + 2 × 9 = 39 wide.
    return {pages * dotSide + (pages - 1) * dotSpacing, 37};
}

Size PageControl::sizeThatFits(Size) const {
    return sizeForNumberOfPages(numberOfPages_);
}

void PageControl::draw(Canvas& canvas, const Rect&) {
    if (numberOfPages_ <= 0) {
        return;
    }
    Rect b = bounds();
    double width = sizeForNumberOfPages(numberOfPages_).width;
    double x = b.minX() + (b.width() - width) / 2;
    double y = b.midY() - dotSide / 2;
    for (int i = 0; i < numberOfPages_; ++i) {
        canvas.setFillColor(i == currentPage_ ? currentColor_ : indicatorColor_);
        canvas.fillEllipse({x, y, dotSide, dotSide});
        x += dotSide + dotSpacing;
    }
}

void PageControl::touchesEnded(const TouchSet& touches, const Event* event) {
    // Tracking and the touch point are read before the base class handles the end.
    bool tracked = isTracking() && !touches.empty();
    Point point = tracked ? touches.front()->locationIn(this) : Point{};
    // Keeps this control alive through the base call and the actions sent after it.
    auto keep = sharedView();
    Control::touchesEnded(touches, event);
    if (!tracked || !bounds().contains(point)) {
        return;
    }
    // Left of the middle steps back, else on; a step past either end is clamped back, so on page 0
    // a left tap sends nothing.
    int page = currentPage_ + (point.x < bounds().midX() ? -1 : 1);
    page = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
    if (page != currentPage_) {
        setCurrentPage(page);
        sendActions(ControlEvent::valueChanged, event);
    }
}

}  // namespace ui
