#pragma once

#include "platform/uikit/TextField.h"

// A text field whose text sits inside fixed insets: `leftPadding` on both sides, `topPadding` above
// and below.
class InsetTextField : public ui::TextField {
  public:
    InsetTextField() = default;
    explicit InsetTextField(const ui::Rect& frame) : ui::TextField(frame) {}

    double leftPadding = 10;
    double topPadding = 5;

    ui::Rect textRectForBounds(const ui::Rect& bounds) const override;
    ui::Rect editingRectForBounds(const ui::Rect& bounds) const override { return textRectForBounds(bounds); }
};
