/*
 * Lays its children out along one axis. addSubview records their order, and each layout pass walks
 * the recorded views, measuring each one that is visible and has parameters. It sets that child's
 * frame inside its margins and advances a cursor by the room the child took. The pass returns the
 * content extent, which a parent uses when this layout wraps its content.
 */
#include "ui/layout/UILinearLayout.h"

#include <algorithm>

UILinearLayout::UILinearLayout() : UILinearLayout(ui::Rect{}) {}

UILinearLayout::UILinearLayout(const ui::Rect& frame) : ui::View(frame) {
    setUserInteractionEnabled(true);
}

void UILinearLayout::addSubview(std::shared_ptr<ui::View> view) {
    ui::View::addSubview(view);
    views.push_back(std::move(view));
}

void UILinearLayout::layoutSubviews() {
    ui::View::layoutSubviews();
    layoutLinearChildren();
}

std::shared_ptr<LinearLayoutParams> UILinearLayout::addLinearLayoutParams(double width, double height) {
    auto made = std::make_shared<LinearLayoutParams>(width, height);
    params.push_back(made);
    return made;
}

ui::Size UILinearLayout::layoutLinearChildren() {
    double cx = 0;
    double cy = 0;
    ui::Size content;
    for (const auto& view : views) {
        auto found = std::find_if(params.begin(), params.end(), [&view](const auto& candidate) {
            return candidate->baseView && candidate->baseView == view;
        });
        // Hidden children take no room and stay where they are.
        if (found == params.end() || view->isHidden()) {
            continue;
        }
        const auto& p = **found;
        auto size = measureChildSize(p, *view);
        bool matchedWidth = p.width == matchParentSize;
        bool matchedHeight = p.height == matchParentSize;
        // A matched dimension measures as the parent's, so its margins come off inside it and take
        // no extra room.
        double frameWidth = matchedWidth ? size.width - (p.leftMargin + p.rightMargin) : size.width;
        double frameHeight = matchedHeight ? size.height - (p.topMargin + p.bottomMargin) : size.height;
        view->setFrame({cx + p.leftMargin, cy + p.topMargin, frameWidth, frameHeight});

        // For example, horizontal with width 50 and margins 5 and 5 puts the frame at cursor plus
        // 5 and moves the cursor by 60.
        double takenWidth = matchedWidth ? size.width : size.width + p.leftMargin + p.rightMargin;
        double takenHeight = matchedHeight ? size.height : size.height + p.topMargin + p.bottomMargin;
        content.width = std::max(content.width, cx + takenWidth);
        content.height = std::max(content.height, cy + takenHeight);
        if (orientation == vertical) {
            cy += takenHeight;
        } else {
            cx += takenWidth;
        }
    }
    return content;
}
