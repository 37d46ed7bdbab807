/*
 * Lays a bar's items out in one row from left to right. setItems replaces the item views, and
 * viewForItem finds a view through two parallel vectors. layoutSubviews first measures every item
 * that is not a flexible space, then splits the leftover width evenly among the flexible spaces.
 */
#include "platform/uikit/Toolbar.h"

#include <algorithm>

namespace ui {

Toolbar::Toolbar() : Toolbar(Rect{}) {}

Toolbar::Toolbar(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::fromWhite(0.97));
}

// The old item views leave the bar before the new ones are made, so a view never sits in the bar
// twice.
void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
    for (auto& view : itemViews_) {
        if (view) {
            view->removeFromSuperview();
        }
    }
    itemViews_.clear();
    items_ = std::move(items);
    for (auto& item : items_) {
        auto view = item->makeView();
        if (view) {
            addSubview(view);
        }
        // Null views are pushed as well, so that itemViews_[i] always belongs to items_[i].
        itemViews_.push_back(view);
    }
    setNeedsLayout();
}

std::shared_ptr<View> Toolbar::viewForItem(const BarButtonItem& item) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == &item) {
            return itemViews_[i];
        }
    }
    return nullptr;
}

void Toolbar::layoutSubviews() {
    Rect b = bounds();
    std::vector<double> widths(items_.size(), 0);
    int flexible = 0;
    double used = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto& item = *items_[i];
        if (item.systemItem() == BarButtonSystemItem::flexibleSpace) {
            ++flexible;
            continue;
        }
        if (item.width() > 0) {
            widths[i] = item.width();
        } else if (itemViews_[i]) {
            widths[i] = itemViews_[i]->intrinsicContentSize().width;
            // A negative intrinsic width falls back to the view's current bounds width.
            if (widths[i] < 0) {
                widths[i] = itemViews_[i]->bounds().width();
            }
        }
        used += widths[i];
    }
    // Worked example: the bar is 375 wide and holds a button 80 wide, a flexible space and a
    // button 60 wide. Then gaps is 16, used is 140 and free is 375 - 32 - 16 - 140 = 187. The
    // buttons land at x 16 and x 299, with 16 left at the right edge.
    double gaps = items_.empty() ? 0 : itemSpacing * static_cast<double>(items_.size() - 1);
    double free = std::max(0.0, b.width() - 2 * edgeMargin - gaps - used);
    double x = b.minX() + edgeMargin;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->systemItem() == BarButtonSystemItem::flexibleSpace) {
            // flexible is nonzero here because this branch runs only when a flexible item was
            // counted.
            widths[i] = free / flexible;
        }
        if (auto& view = itemViews_[i]) {
            // Each view is at least 30 high but never taller than the bar, and it is centred
            // vertically.
            double height = std::min(b.height(), std::max(view->intrinsicContentSize().height, 30.0));
            view->setFrame({x, b.minY() + (b.height() - height) / 2, widths[i], height});
        }
        x += widths[i] + itemSpacing;
    }
}

}  // namespace ui
