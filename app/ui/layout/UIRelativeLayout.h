#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/View.h"
#include "ui/layout/LayoutParams.h"

// A container that places each child by the rules of its parameters (RelativeLayoutPass). A child
// needs both a parameter object pointing at it and `addSubview` on this container.
class UIRelativeLayout : public ui::View {
  public:
    UIRelativeLayout();
    explicit UIRelativeLayout(const ui::Rect& frame);

    // Also records the child in `views`, the order of placement.
    void addSubview(std::shared_ptr<ui::View> view);
    void layoutSubviews() override;
    // The content size: what a parent measuring this layout as wrap-content uses.
    virtual ui::Size layoutRelativeChildren();

    std::shared_ptr<RelativeLayoutParams> addMatchParentParams();
    std::shared_ptr<RelativeLayoutParams> addParamsWithHeight(double height);
    std::shared_ptr<RelativeLayoutParams> addParamsWithWidth(double width);
    std::shared_ptr<RelativeLayoutParams> addWrapContentParams();

    // Parameters in the order added, and children in the order added; nothing leaves either list.
    std::vector<std::shared_ptr<RelativeLayoutParams>> params;
    std::vector<std::shared_ptr<ui::View>> views;

  private:
    std::shared_ptr<RelativeLayoutParams> append(double width, double height);
};
