/*
 * Positions a stack's arranged subviews in a row or column during layout and reports the size they
 * need. arranged_ is the ordered list that layout reads. It is a subset of the subviews, kept in
 * step by insert, remove and the willRemoveSubview hook. Every setter only marks layout as needed,
 * so layoutSubviews recomputes all frames on the next pass. visibleArranged drops hidden views
 * before both layout and sizing.
 */
#include "platform/uikit/StackView.h"

#include <algorithm>

namespace ui {

namespace {

// A view's own size: its intrinsic size where it has one, else its frame.
Size ownSize(const View& view) {
    // Each dimension falls back on its own: a negative intrinsic width takes the bounds width
    // while a non-negative intrinsic height is still kept.
    Size intrinsic = view.intrinsicContentSize();
    Size frame = view.bounds().size;
    return {intrinsic.width >= 0 ? intrinsic.width : frame.width,
            intrinsic.height >= 0 ? intrinsic.height : frame.height};
}

}  // namespace

StackView::StackView() : StackView(Rect{}) {}

StackView::StackView(const Rect& frame) : View(frame) {}

StackView::StackView(std::vector<std::shared_ptr<View>> arrangedSubviews) : StackView(Rect{}) {
    for (auto& view : arrangedSubviews) {
        addArrangedSubview(std::move(view));
    }
}

void StackView::addArrangedSubview(std::shared_ptr<View> view) {
    insertArrangedSubview(std::move(view), arranged_.size());
}

// A null view is ignored. Any earlier place of the view is removed first, so inserting moves it,
// and the index is clamped afterwards. With [A, B, C], inserting A at 2 gives [B, C, A], and an
// index of 9 appends.
void StackView::insertArrangedSubview(std::shared_ptr<View> view, std::size_t index) {
    if (!view) {
        return;
    }
    arranged_.erase(std::remove(arranged_.begin(), arranged_.end(), view), arranged_.end());
    index = std::min(index, arranged_.size());
    arranged_.insert(arranged_.begin() + static_cast<std::ptrdiff_t>(index), view);
    // addSubview is skipped for a view already inside the stack, such as one removed from the
    // arranged list earlier.
    if (view->superviewPointer() != this) {
        addSubview(view);
    }
    setNeedsLayout();
}

void StackView::removeArrangedSubview(const std::shared_ptr<View>& view) {
    arranged_.erase(std::remove(arranged_.begin(), arranged_.end(), view), arranged_.end());
    setNeedsLayout();
}

// Compares addresses, so any subview leaving the stack, by whatever route, also leaves the
// arranged list.
void StackView::willRemoveSubview(View& subview) {
    arranged_.erase(std::remove_if(arranged_.begin(), arranged_.end(),
                                   [&](const auto& v) { return v.get() == &subview; }),
                    arranged_.end());
}

void StackView::setAxis(LayoutAxis axis) {
    axis_ = axis;
    setNeedsLayout();
}

void StackView::setSpacing(double spacing) {
    spacing_ = spacing;
    setNeedsLayout();
}

void StackView::setDistribution(StackDistribution distribution) {
    distribution_ = distribution;
    setNeedsLayout();
}

void StackView::setAlignment(StackAlignment alignment) {
    alignment_ = alignment;
    setNeedsLayout();
}

std::vector<std::shared_ptr<View>> StackView::visibleArranged() const {
    std::vector<std::shared_ptr<View>> visible;
    std::copy_if(arranged_.begin(), arranged_.end(), std::back_inserter(visible),
                 [](const auto& v) { return !v->isHidden(); });
    return visible;
}

void StackView::layoutSubviews() {
    auto views = visibleArranged();
    if (views.empty()) {
        return;
    }
    bool horizontal = axis_ == LayoutAxis::horizontal;
    Rect b = bounds();
    double along = horizontal ? b.width() : b.height();
    double across = horizontal ? b.height() : b.width();
    // There is one gap fewer than there are views. With width 300, spacing 10 and three views, 280
    // points remain for the views.
    double available = along - spacing_ * static_cast<double>(views.size() - 1);

    std::vector<double> lengths;
    if (distribution_ == StackDistribution::fillEqually) {
        lengths.assign(views.size(), std::max(0.0, available / static_cast<double>(views.size())));
    } else {
        double total = 0;
        for (auto& v : views) {
            Size own = ownSize(*v);
            lengths.push_back(horizontal ? own.width : own.height);
            total += lengths.back();
        }
        // The last view absorbs the difference: own widths 80, 80 and 50 against 280 give the last
        // one 120. It never goes below zero, so when the others alone overflow, the stack
        // overflows too.
        lengths.back() = std::max(0.0, lengths.back() + available - total);
    }

    double position = horizontal ? b.minX() : b.minY();
    double start = horizontal ? b.minY() : b.minX();
    for (std::size_t i = 0; i < views.size(); ++i) {
        Size own = ownSize(*views[i]);
        // With fill, the view takes the full cross length. The other alignments keep the view's
        // own cross size, and leading adds no offset.
        double size = alignment_ == StackAlignment::fill ? across : (horizontal ? own.height : own.width);
        double offset = alignment_ == StackAlignment::center     ? (across - size) / 2
                        : alignment_ == StackAlignment::trailing ? across - size
                                                                 : 0;
        if (horizontal) {
            views[i]->setFrame({position, start + offset, lengths[i], size});
        } else {
            views[i]->setFrame({start + offset, position, size, lengths[i]});
        }
        position += lengths[i] + spacing_;
    }
}

// Two views 40 and 60 wide with spacing 8 give a width of 108 in a horizontal stack. With no
// visible views, the size is zero both ways.
Size StackView::intrinsicContentSize() const {
    auto views = visibleArranged();
    bool horizontal = axis_ == LayoutAxis::horizontal;
    double along = 0, across = 0;
    for (auto& v : views) {
        Size own = ownSize(*v);
        along += horizontal ? own.width : own.height;
        across = std::max(across, horizontal ? own.height : own.width);
    }
    if (!views.empty()) {
        along += spacing_ * static_cast<double>(views.size() - 1);
    }
    return horizontal ? Size{along, across} : Size{across, along};
}

}  // namespace ui
