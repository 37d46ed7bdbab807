#pragma once

#include "platform/uikit/View.h"

// A view whose bare area lets touches through to what lies beneath; its subviews stay touchable.
class PassThroughView : public ui::View {
  public:
    using ui::View::View;
    std::shared_ptr<ui::View> hitTest(ui::Point point, const ui::Event* event) override;
};
