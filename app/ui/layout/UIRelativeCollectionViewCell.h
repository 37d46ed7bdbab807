#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/CollectionViewCell.h"
#include "ui/layout/LayoutParams.h"

// A grid cell on the relative engine. Children are added to the cell itself (not its content view)
// and take the cell's margin rule (RelativeLayoutPass::MarginRule::cell).
class UIRelativeCollectionViewCell : public ui::CollectionViewCell {
  public:
    UIRelativeCollectionViewCell();
    explicit UIRelativeCollectionViewCell(const ui::Rect& frame);

    void addSubview(std::shared_ptr<ui::View> view);
    void layoutSubviews() override;
    virtual ui::Size layoutRelativeChildren();

    std::vector<std::shared_ptr<RelativeLayoutParams>> params;
    std::vector<std::shared_ptr<ui::View>> views;
};
