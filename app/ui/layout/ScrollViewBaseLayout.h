#pragma once

#include <memory>

#include "platform/uikit/ScrollView.h"
#include "ui/layout/UIRelativeLayout.h"

// A relative layout that scrolls one content layout of `scrollHeight` points vertically. The owner
// adds its rows to `baseLayout` and sets the height when the content changes.
class ScrollViewBaseLayout : public UIRelativeLayout {
  public:
    ScrollViewBaseLayout() : ScrollViewBaseLayout(ui::Rect{}) {}
    explicit ScrollViewBaseLayout(const ui::Rect& frame);

    std::shared_ptr<ui::ScrollView> scrollLayout;
    std::shared_ptr<UIRelativeLayout> baseLayout;
    double scrollHeight = 400;

    void layoutSubviews() override;
};
