/*
 * Applies layout attributes to reusable views and builds a cell's stack of views. The content view
 * always fills the bounds; an optional background view sits at the bottom. An optional selected
 * background view sits just below the content view, but only while the cell is selected or
 * highlighted. The selection and highlight setters both call updateSelectionBackground, which adds
 * or removes that view. layoutSubviews keeps all three views sized to the bounds.
 */
#include "platform/uikit/CollectionViewCell.h"

namespace ui {

void CollectionReusableView::applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes) {
    setFrame(attributes.frame);
    setAlpha(attributes.alpha);
    setHidden(attributes.hidden);
}

// A 50 by 50 frame until the layout's attributes set the real one through applyLayoutAttributes.
CollectionViewCell::CollectionViewCell() : CollectionViewCell(Rect{0, 0, 50, 50}) {}

CollectionViewCell::CollectionViewCell(const Rect& frame) : CollectionReusableView(frame) {
    contentView_ = std::make_shared<View>(bounds());
    addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) {
        backgroundView_->removeFromSuperview();
    }
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        // Index 0 puts the background under the content view and any selected background view,
        // whatever order they were added in.
        insertSubview(backgroundView_, 0);
    }
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackgroundView_) {
        selectedBackgroundView_->removeFromSuperview();
    }
    selectedBackgroundView_ = std::move(view);
    // Refreshing here shows a new view at once if the cell is already selected or highlighted;
    // passing null just removes the old one, since the update returns early.
    updateSelectionBackground();
}

void CollectionViewCell::setSelected(bool selected) {
    selected_ = selected;
    updateSelectionBackground();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    updateSelectionBackground();
}

void CollectionViewCell::updateSelectionBackground() {
    if (!selectedBackgroundView_) {
        return;
    }
    if (selected_ || highlighted_) {
        insertSubviewBelow(selectedBackgroundView_, contentView_);
        // Sized on insertion because no layout pass is requested here.
        selectedBackgroundView_->setFrame(bounds());
    } else {
        selectedBackgroundView_->removeFromSuperview();
    }
}

void CollectionViewCell::layoutSubviews() {
    contentView_->setFrame(bounds());
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
    }
    if (selectedBackgroundView_) {
        selectedBackgroundView_->setFrame(bounds());
    }
}

}  // namespace ui
