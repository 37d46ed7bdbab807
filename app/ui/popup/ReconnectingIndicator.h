#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/NotificationCenter.h"

namespace ui {
class View;
class Window;
}  // namespace ui
class ReconnectingView;

// Shows ReconnectingView on the window while the communication framework makes a lost connection
// again, above every screen where toasts float, and takes it away once the session is back or has
// ended.
class ReconnectingIndicator {
  public:
    // As high above the main screen's tab bar (or the bottom) as a toast.
    static constexpr double aboveBottom = 50;
    // Posted after the pill came, moved or went, for screens that keep their content clear of it.
    static constexpr const char* placedNotification = "ReconnectingIndicatorPlaced";

    // The pill on the window that holds `view`, if it shows there.
    static std::shared_ptr<ReconnectingView> shownOver(const ui::View& view);

    // `isReconnecting` is the framework's state unless a test gives its own.
    explicit ReconnectingIndicator(std::weak_ptr<ui::Window> window,
                                   std::function<bool()> isReconnecting = nullptr);
    ~ReconnectingIndicator();
    ReconnectingIndicator(const ReconnectingIndicator&) = delete;
    ReconnectingIndicator& operator=(const ReconnectingIndicator&) = delete;

    // Shows or hides the pill as the state now is.
    void update();
    // The pill while it is on the window.
    std::shared_ptr<ReconnectingView> shownView() const;

  private:
    std::weak_ptr<ui::Window> window_;
    std::function<bool()> isReconnecting_;
    std::shared_ptr<ReconnectingView> view_;
    ui::ObserverToken token_;
};
