#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationItem.h"
#include "platform/uikit/View.h"

namespace ui {

// The bar at the top of a navigation controller: the top item's title (or title view) in the
// middle, its left items (or a back button naming the item below) on the left and its right
// items on the right. A tap on the back button runs the back action.
class NavigationBar : public View {
  public:
    static constexpr double defaultHeight = 44;
    static constexpr double edgeMargin = 8;
    static constexpr double itemSpacing = 8;

    NavigationBar();

    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items);
    std::shared_ptr<NavigationItem> topItem() const { return items_.empty() ? nullptr : items_.back(); }
    std::shared_ptr<NavigationItem> backItem() const;

    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    const Color& barTintColor() const { return backgroundColor(); }
    void setBarTintColor(const Color& color) { setBackgroundColor(color); }

    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

    // What the bar shows now.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    // Null when the top item shows no back button.
    const std::shared_ptr<Button>& backButton() const { return backButton_; }
    // The view showing a bar button item of the top item; null when it is not shown.
    std::shared_ptr<View> viewForItem(const BarButtonItem& item) const;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override { return {size.width, defaultHeight}; }

  private:
    void rebuild();

    std::vector<std::shared_ptr<NavigationItem>> items_;
    bool translucent_ = true;
    std::function<void()> backAction_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<Button> backButton_;
    std::vector<std::pair<std::shared_ptr<BarButtonItem>, std::shared_ptr<View>>> left_;
    std::vector<std::pair<std::shared_ptr<BarButtonItem>, std::shared_ptr<View>>> right_;
};

}  // namespace ui
