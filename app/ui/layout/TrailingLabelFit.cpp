/*
 * Grows a label's place and pulls in its neighbour, always starting from the values captured at
 * construction. Repeated fits therefore never drift, and a shorter text falls back to the made
 * sizes.
 */
#include "ui/layout/TrailingLabelFit.h"

#include <algorithm>

TrailingLabelFit::TrailingLabelFit(std::shared_ptr<RelativeLayoutParams> place,
                                   std::shared_ptr<RelativeLayoutParams> neighbour)
    : place_(std::move(place)),
      neighbour_(std::move(neighbour)),
      width_(place_->width),
      right_(place_->rightMargin),
      neighbourRight_(neighbour_->rightMargin) {}

bool TrailingLabelFit::fit(const ui::Label& label) {
    const double text = label.intrinsicContentSize().width;
    const double width = std::max(width_, text);
    // For example, a made width of 60, right margin 12, neighbour margin 70 and text 80 give width
    // 80 and a neighbour right margin of 92.
    const double neighbourRight = std::max(neighbourRight_, right_ + text);
    if (place_->width == width && neighbour_->rightMargin == neighbourRight)
        return false;
    place_->width = width;
    neighbour_->rightMargin = neighbourRight;
    return true;
}
