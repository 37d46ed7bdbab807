#pragma once

#include <vector>

#include "platform/uikit/PageControl.h"

// A page indicator drawn with the bundle's dot images "paging_sel.png" and "paging_nor.png",
// 10 points apart, centred.
class CustomPageControl : public ui::PageControl {
  public:
    static constexpr double dotSpacing = 10;

    CustomPageControl();
    explicit CustomPageControl(const ui::Rect& frame);

    void layoutSubviews() override;
    void draw(ui::Canvas& canvas, const ui::Rect& rect) override;
    // Where the dots go in `rect` for dots of `dotSize`.
    std::vector<ui::Rect> dotFrames(const ui::Rect& rect, ui::Size dotSize) const;
};
