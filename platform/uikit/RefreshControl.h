#pragma once

#include <memory>

#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/Control.h"

namespace ui {

// The pull-down control of a list. It sits above the content of its scroll view; a drag that pulls
// the content `pullDistance` points below its top starts refreshing and sends value-changed, at
// most once per drag. While refreshing, the scroll view keeps `height` points open above the
// content so the spinner stays in view, until `endRefreshing`.
class RefreshControl : public Control {
  public:
    static constexpr double height = 60;
    static constexpr double pullDistance = 80;

    RefreshControl();

    bool isRefreshing() const { return refreshing_; }
    // Starts refreshing without sending value-changed (the owner already knows).
    void beginRefreshing();
    void endRefreshing();

    // The scroll view reports a pull past the distance; starts refreshing and tells the actions.
    void pulled();

    void layoutSubviews() override;
    void didMoveToSuperview() override;

  private:
    void setRefreshing(bool refreshing);

    std::shared_ptr<ActivityIndicatorView> spinner_;
    bool refreshing_ = false;
};

}  // namespace ui
