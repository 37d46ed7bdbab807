/*
 * Puts a scroll view that fills the layout around a relative content layout. On each layout pass
 * it sizes both the content and the scroll range to the layout's width by scrollHeight, so a new
 * height shows on the next pass.
 */
#include "ui/layout/ScrollViewBaseLayout.h"

ScrollViewBaseLayout::ScrollViewBaseLayout(const ui::Rect& frame) : UIRelativeLayout(frame) {
    auto params = addMatchParentParams();
    scrollLayout = std::make_shared<ui::ScrollView>();
    scrollLayout->setShowsHorizontalScrollIndicator(false);
    scrollLayout->setShowsVerticalScrollIndicator(false);
    params->baseView = scrollLayout;
    baseLayout = std::make_shared<UIRelativeLayout>();
    addSubview(scrollLayout);
    scrollLayout->addSubview(baseLayout);
}

void ScrollViewBaseLayout::layoutSubviews() {
    UIRelativeLayout::layoutSubviews();
    double width = frame().size.width;
    scrollLayout->setContentSize({width, scrollHeight});
    baseLayout->setFrame({0, 0, width, scrollHeight});
}
