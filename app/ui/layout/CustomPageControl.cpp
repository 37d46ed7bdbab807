/*
 * Draws the page dots itself from two bundle images rather than from subviews. Each draw clears
 * any subviews, fills the background, then paints one image per page at the frames dotFrames lays
 * out, using the selected image at the current page. A size change triggers a redraw through
 * layoutSubviews.
 */
#include "ui/layout/CustomPageControl.h"

#include <cmath>

#include "core/AppFunc.h"
#include "platform/render/Image.h"

CustomPageControl::CustomPageControl() : CustomPageControl(ui::Rect{}) {}

CustomPageControl::CustomPageControl(const ui::Rect& frame) : ui::PageControl(frame) {}

void CustomPageControl::layoutSubviews() {
    ui::PageControl::layoutSubviews();
    // Redrawn on every size change.
    setNeedsDisplay();
}

std::vector<ui::Rect> CustomPageControl::dotFrames(const ui::Rect& rect, ui::Size dotSize) const {
    int pages = numberOfPages();
    std::vector<ui::Rect> frames;
    // Centres the row of pages dots and pages-1 gaps. For example, 3 dots of 8 in a width of 100
    // give floor((100-44)/2)=28, so the dots sit at 28, 46 and 64.
    double x = std::floor((rect.size.width - (dotSize.width * pages + (pages - 1) * dotSpacing)) * 0.5);
    double y = std::floor((rect.size.height - dotSize.height) * 0.5);
    for (int page = 0; page < pages; ++page) {
        frames.push_back({x, y, dotSize.width, dotSize.height});
        x += dotSize.width + dotSpacing;
    }
    return frames;
}

void CustomPageControl::draw(ui::Canvas& canvas, const ui::Rect& rect) {
    // Iterates over a copy, because each removal changes the subview list.
    for (const auto& subview : std::vector(subviews())) {
        subview->removeFromSuperview();
    }
    auto selected = AppFunc::loadBundleImage("paging_sel.png");
    auto normal = AppFunc::loadBundleImage("paging_nor.png");
    if (hidesForSinglePage() && numberOfPages() == 1) {
        return;
    }
    canvas.setFillColor(backgroundColor());
    canvas.fillRect(rect);
    // Both pictures must be in the bundle.
    if (!selected || !normal) {
        return;
    }
    auto frames = dotFrames(rect, selected->size());
    for (int page = 0; page < static_cast<int>(frames.size()); ++page) {
        canvas.drawImage(page == currentPage() ? *selected : *normal, frames[static_cast<std::size_t>(page)]);
    }
}
