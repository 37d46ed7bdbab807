#pragma once

#include <memory>
#include <string>

#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

// A small dark pill with a spinner and one line of text, telling that the connection is being
// made again. It takes no touches: what lies below stays usable.
class ReconnectingView : public ui::View {
  public:
    static constexpr double height = 32;
    static constexpr double padding = 12;
    static constexpr double spinnerSize = 20;
    static constexpr double fontSize = 13;

    explicit ReconnectingView(const std::string& text);

    // Centred in `bounds`, its top at `top`, no wider than the bounds less a margin.
    void placeIn(const ui::Rect& bounds, double top);
    void layoutSubviews() override;

    std::shared_ptr<ui::ActivityIndicatorView> spinner;
    std::shared_ptr<ui::Label> label;
};
