#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/NotificationCenter.h"

namespace ui {
class Window;
}
class ReconnectingView;

// Shows ReconnectingView on the window while the communication framework makes a lost connection
// again, above every screen where toasts float, and takes it away once the session is back or has
// ended.
class ReconnectingIndicator {
  public:
    // As high above the main screen's tab bar (or the bottom) as a toast.
    static constexpr double aboveBottom = 50;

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
