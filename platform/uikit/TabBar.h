#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/uikit/TabBarItem.h"
#include "platform/uikit/View.h"

namespace ui {

class Button;

// A row of equally wide items at the bottom of the screen; a tap on an item makes it the selected
// one and tells the owner (the tab bar controller).
class TabBar : public View {
  public:
    static constexpr double defaultHeight = 49;

    TabBar();

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    std::shared_ptr<TabBarItem> selectedItem() const { return selected_.lock(); }
    // Only shows the selection; tells nobody.
    void setSelectedItem(const std::shared_ptr<TabBarItem>& item);
    const Color& barTintColor() const { return backgroundColor(); }
    void setBarTintColor(const Color& color) { setBackgroundColor(color); }

    // The owner hears of taps here.
    void setSelectionHandler(std::function<void(const std::shared_ptr<TabBarItem>&)> handler) {
        onSelect_ = std::move(handler);
    }

    // The view showing the item at the index (a button with the item's image and title).
    std::shared_ptr<Button> buttonAt(std::size_t index) const;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override { return {size.width, defaultHeight}; }

  private:
    void rebuild();
    void refreshButtons();

    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::weak_ptr<TabBarItem> selected_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::function<void(const std::shared_ptr<TabBarItem>&)> onSelect_;
};

}  // namespace ui
