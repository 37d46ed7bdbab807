/*
 * Runs the shared relative pass over its recorded children with the layout margin rule on each
 * layout, and makes parameter objects for them. A child is placed only once it has been added
 * through addSubview and a parameter object's baseView names it.
 */
#include "ui/layout/UIRelativeLayout.h"

#include "ui/layout/RelativeLayoutPass.h"

UIRelativeLayout::UIRelativeLayout() : UIRelativeLayout(ui::Rect{}) {}

UIRelativeLayout::UIRelativeLayout(const ui::Rect& frame) : ui::View(frame) {
    setUserInteractionEnabled(true);
}

void UIRelativeLayout::addSubview(std::shared_ptr<ui::View> view) {
    ui::View::addSubview(view);
    views.push_back(std::move(view));
}

void UIRelativeLayout::layoutSubviews() {
    ui::View::layoutSubviews();
    layoutRelativeChildren();
}

ui::Size UIRelativeLayout::layoutRelativeChildren() {
    return RelativeLayoutPass::run(params, views, RelativeLayoutPass::MarginRule::layout);
}

// Each factory appends to params and returns the object, so its baseView, margins and rules can be
// set. addParamsWithHeight matches the width, and addParamsWithWidth matches the height.
std::shared_ptr<RelativeLayoutParams> UIRelativeLayout::append(double width, double height) {
    auto made = std::make_shared<RelativeLayoutParams>(width, height);
    params.push_back(made);
    return made;
}

std::shared_ptr<RelativeLayoutParams> UIRelativeLayout::addMatchParentParams() {
    return append(matchParentSize, matchParentSize);
}

std::shared_ptr<RelativeLayoutParams> UIRelativeLayout::addParamsWithHeight(double height) {
    return append(matchParentSize, height);
}

std::shared_ptr<RelativeLayoutParams> UIRelativeLayout::addParamsWithWidth(double width) {
    return append(width, matchParentSize);
}

std::shared_ptr<RelativeLayoutParams> UIRelativeLayout::addWrapContentParams() {
    return append(wrapContentSize, wrapContentSize);
}
