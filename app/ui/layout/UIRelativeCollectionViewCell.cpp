/*
 * Keeps its own lists of children and parameters and runs the shared relative pass with the cell
 * margin rule on each layout. Adding a child records it in that list as well as in the view tree.
 */
#include "ui/layout/UIRelativeCollectionViewCell.h"

#include "ui/layout/RelativeLayoutPass.h"

UIRelativeCollectionViewCell::UIRelativeCollectionViewCell() {
    setUserInteractionEnabled(true);
}

UIRelativeCollectionViewCell::UIRelativeCollectionViewCell(const ui::Rect& frame)
    : ui::CollectionViewCell(frame) {
    setUserInteractionEnabled(true);
}

void UIRelativeCollectionViewCell::addSubview(std::shared_ptr<ui::View> view) {
    ui::View::addSubview(view);
    views.push_back(std::move(view));
}

void UIRelativeCollectionViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    layoutRelativeChildren();
}

ui::Size UIRelativeCollectionViewCell::layoutRelativeChildren() {
    return RelativeLayoutPass::run(params, views, RelativeLayoutPass::MarginRule::cell);
}
