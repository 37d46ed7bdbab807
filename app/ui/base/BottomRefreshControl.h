#pragma once

#include <memory>

#include "platform/uikit/ScrollView.h"
#include "platform/uikit/View.h"
#include "ui/base/RefreshControlView.h"

enum class BottomRefreshControlState { Idle = 0, Pull = 1, Ready = 2, Loading = 3 };

// The load-more ring under the last row of a list. It only shows the state the list gives it; the
// list decides the transitions from how far it is dragged beyond its bottom.
class BottomRefreshControl : public ui::View {
  public:
    // The ring's side, and the room a loading list keeps open for it.
    static constexpr double ringSize = 50;
    // How far beyond the bottom a drag fills the ring and readies the control.
    static constexpr double readyDistance = 80;

    BottomRefreshControl() : BottomRefreshControl(ui::Rect{}) {}
    explicit BottomRefreshControl(const ui::Rect& frame);

    std::shared_ptr<RefreshControlView> progressBar;
    BottomRefreshControlState currentState = BottomRefreshControlState::Idle;

    // `distance` is the list's bottom over-scroll distance, negative beyond its bottom.
    virtual void setState(BottomRefreshControlState state, double distance);
    // What a drag to `distance` does while the list can load more: a loading control stays as it
    // is; at or above the bottom the control hides and idles; beyond it the control shows, pulling
    // up to `readyDistance` and ready past it (`readyAtDistance`: exactly there counts as ready).
    // True when the list must place the control again.
    bool followDrag(double distance, bool readyAtDistance);
    void layoutSubviews() override;

    // How far the list's last row is above its bottom edge: 0 with the last row exactly at the
    // bottom, negative when the list is dragged beyond it. A list shorter than its frame counts
    // from its top.
    static double bottomOverScrollDistance(const ui::ScrollView& list);
    // The inset that keeps the loading ring in view under the list.
    static ui::EdgeInsets loadingInset(const ui::ScrollView& list);
    // The bottom of what the list shows: its content, or its frame when the content is shorter.
    static double contentBottom(const ui::ScrollView& list);
};
