#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/View.h"

namespace ui {

// A bar of items from left to right: the flexible spaces share what the other items leave over.
// Each titled or image item is shown by a button of the bar; a tap on it performs the item.
class Toolbar : public View {
  public:
    static constexpr double defaultHeight = 44;
    static constexpr double edgeMargin = 16;
    static constexpr double itemSpacing = 8;

    Toolbar();
    explicit Toolbar(const Rect& frame);

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items);
    const Color& barTintColor() const { return backgroundColor(); }
    void setBarTintColor(const Color& color) { setBackgroundColor(color); }

    // The view that shows the item (its custom view or the bar's button); none for spaces.
    std::shared_ptr<View> viewForItem(const BarButtonItem& item) const;

    void layoutSubviews() override;
    // Keeps the width; the bar's height.
    Size sizeThatFits(Size size) const override { return {size.width, defaultHeight}; }

  private:
    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<std::shared_ptr<View>> itemViews_;  // parallel to items_, null for spaces
};

}  // namespace ui
