/*
 * Keeps a spinner in step with the refreshing state and tells a ScrollView superview of every
 * change. pulled starts refreshing with value-changed; beginRefreshing starts it silently.
 */
#include "platform/uikit/RefreshControl.h"

#include "platform/uikit/ScrollView.h"

namespace ui {

// The frame starts height points above y=0, with zero width.
RefreshControl::RefreshControl() : Control(Rect{0, -height, 0, height}) {
    spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::gray);
    addSubview(spinner_);
}

void RefreshControl::beginRefreshing() {
    setRefreshing(true);
}

void RefreshControl::endRefreshing() {
    setRefreshing(false);
}

void RefreshControl::pulled() {
    if (refreshing_) {
        return;
    }
    setRefreshing(true);
    sendActions(ControlEvent::valueChanged);
}

void RefreshControl::setRefreshing(bool refreshing) {
    // Setting the same state again does nothing, so the spinner and scroll view hear only real
    // changes.
    if (refreshing_ == refreshing) {
        return;
    }
    refreshing_ = refreshing;
    if (refreshing) {
        spinner_->startAnimating();
    } else {
        spinner_->stopAnimating();
    }
    if (auto scroll = std::dynamic_pointer_cast<ScrollView>(superview())) {
        scroll->refreshControlDidChangeState();
    }
}

void RefreshControl::layoutSubviews() {
    spinner_->sizeToFit();
    spinner_->setCenter(bounds().center());
}

void RefreshControl::didMoveToSuperview() {
    setNeedsLayout();
}

}  // namespace ui
