#include "ui/layout/PassThroughView.h"

std::shared_ptr<ui::View> PassThroughView::hitTest(ui::Point point, const ui::Event* event) {
    auto hit = ui::View::hitTest(point, event);
    return hit.get() == this ? nullptr : hit;
}
