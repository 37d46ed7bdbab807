/*
 * Declares the cell, a reusable view that owns a content view created at construction, plus
 * optional background and selected-background views. The selected and highlighted flags are
 * virtual setters so subclasses can react. Either flag being set shows the selected background
 * view.
 */
#pragma once

#include <memory>

#include "platform/uikit/CollectionReusableView.h"

namespace ui {

// One item of a collection view. Subclasses add their views to `contentView`.
class CollectionViewCell : public CollectionReusableView {
  public:
    CollectionViewCell();
    explicit CollectionViewCell(const Rect& frame);

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Shown while selected or highlighted.
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

    void layoutSubviews() override;

  private:
    void updateSelectionBackground();

    // Set only by the constructors and never replaced, so callers can add subviews to it without
    // checking for null.
    std::shared_ptr<View> contentView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    // Both flags start false, so a new cell shows no selected background.
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace ui
