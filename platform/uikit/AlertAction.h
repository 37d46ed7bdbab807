/*
 * Describes one answer of an alert: a title, a style the alert uses for order, keys and colour, an
 * optional handler, and an enabled flag the alert checks before running it.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {

enum class AlertActionStyle { defaultStyle, cancel, destructive };

// A button of an alert; its handler runs after the alert has gone.
class AlertAction {
  public:
    using Handler = std::function<void(AlertAction&)>;

    AlertAction(std::string title, AlertActionStyle style, Handler handler = {})
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

    const std::string& title() const { return title_; }
    AlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    const Handler& handler() const { return handler_; }

  private:
    std::string title_;
    AlertActionStyle style_;
    Handler handler_;
    // Starts enabled; taps and keys skip disabled actions.
    bool enabled_ = true;
};

}  // namespace ui
