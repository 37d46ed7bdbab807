/*
 * Builds a screen whose scroll view fills the screen layout and holds one fixed-width relative
 * layout as its content, which each layout pass resizes.
 */
#include "ui/base/ScrollBaseViewController.h"

ScrollBaseViewController::ScrollBaseViewController() {
    auto params = screenLayout->addMatchParentParams();
    scrollLayout = std::make_shared<ui::ScrollView>();
    params->baseView = scrollLayout;
    scrollLayout->setShowsHorizontalScrollIndicator(false);
    scrollLayout->setShowsVerticalScrollIndicator(false);
    baseLayout = std::make_shared<UIRelativeLayout>();
    screenLayout->addSubview(scrollLayout);
    scrollLayout->addSubview(baseLayout);
}

void ScrollBaseViewController::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    double screenWidth = screenLayout->frame().size.width;
    // A subclass that never set the height shows an empty content rather than garbage.
    double height = scrollHeight.value_or(0);
    // The content is exactly as wide as the screen, so the view only ever scrolls vertically.
    scrollLayout->setContentSize({screenWidth, height});
    // Centres the 320-point layout: on a 375-point screen x is (375 - 320) / 2 = 27.5.
    baseLayout->setFrame({(screenWidth - contentWidth) / 2, 0, contentWidth, height});
}
