/*
 * Builds a section header or footer whose content view fills it, creates its text label only when
 * first asked for, and keeps an optional background view behind everything else. layoutSubviews
 * sizes all three to the bounds on each pass.
 */
#include "platform/uikit/TableViewHeaderFooterView.h"

#include <algorithm>

namespace ui {

TableViewHeaderFooterView::TableViewHeaderFooterView() : TableViewHeaderFooterView(std::string{}) {}

// The view starts at 320 by 28 points. The content view takes those bounds and is added first, so
// a background view inserted later at index 0 sits beneath it.
TableViewHeaderFooterView::TableViewHeaderFooterView(std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 28}), reuseIdentifier_(std::move(reuseIdentifier)) {
    contentView_ = std::make_shared<View>(bounds());
    addSubview(contentView_);
}

std::shared_ptr<Label> TableViewHeaderFooterView::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        textLabel_->setFont(Font::systemFont(13));
        textLabel_->setTextColor(Color::fromRGB255(109, 109, 114));
        contentView_->addSubview(textLabel_);
        // Layout is requested so the new label gets its inset frame.
        setNeedsLayout();
    }
    return textLabel_;
}

void TableViewHeaderFooterView::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) {
        backgroundView_->removeFromSuperview();
    }
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        insertSubview(backgroundView_, 0);
    }
    setNeedsLayout();
}

void TableViewHeaderFooterView::layoutSubviews() {
    Rect b = bounds();
    if (backgroundView_) {
        backgroundView_->setFrame(b);
    }
    contentView_->setFrame(b);
    if (textLabel_) {
        // The label keeps 15 points free on each side. A view narrower than 30 gives it width 0
        // instead of a negative one; for example, width 20 gives 0.
        textLabel_->setFrame({15, 0, std::max(0.0, b.width() - 30), b.height()});
    }
}

}  // namespace ui
