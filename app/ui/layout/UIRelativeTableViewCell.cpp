/*
 * Makes a table cell lay out its children with the relative engine. addSubview records each child
 * in views as well as attaching it, and every layout pass lets the cell's own layout run before
 * the relative pass places the children.
 */
#include "ui/layout/UIRelativeTableViewCell.h"

#include "ui/layout/RelativeLayoutPass.h"

UIRelativeTableViewCell::UIRelativeTableViewCell() {
    setUserInteractionEnabled(true);
}

UIRelativeTableViewCell::UIRelativeTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    setUserInteractionEnabled(true);
}

void UIRelativeTableViewCell::addSubview(std::shared_ptr<ui::View> view) {
    ui::View::addSubview(view);
    views.push_back(std::move(view));
}

void UIRelativeTableViewCell::layoutSubviews() {
    // The base cell lays out first, so the frames the relative pass sets afterwards are the ones
    // that stay for this pass.
    ui::TableViewCell::layoutSubviews();
    layoutRelativeChildren();
}

ui::Size UIRelativeTableViewCell::layoutRelativeChildren() {
    return RelativeLayoutPass::run(params, views, RelativeLayoutPass::MarginRule::cell);
}
