/*
 * Keeps one Button per tab item, in item order, and copies each item's image, title, enabled flag
 * and selection onto its button. setItems replaces the items and rebuilds the buttons. Item
 * changes and new selections go through refreshButtons, which pairs items and buttons by index.
 */
#include "platform/uikit/TabBar.h"

#include <algorithm>

#include "platform/uikit/Button.h"

namespace ui {

TabBar::TabBar() : View(Rect{0, 0, 0, defaultHeight}) {
    setBackgroundColor(Color::fromWhite(0.97));
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items) {
    // Old items lose their handler so they no longer refresh this bar. A selection that is not
    // among the new items is dropped.
    for (auto& item : items_) {
        item->setChangeHandler(nullptr);
    }
    items_ = std::move(items);
    if (auto sel = selected_.lock(); sel && std::find(items_.begin(), items_.end(), sel) == items_.end()) {
        selected_.reset();
    }
    std::weak_ptr<Responder> weak = weak_from_this();
    for (auto& item : items_) {
        // The handler holds the bar weakly, so the items do not keep the bar alive.
        item->setChangeHandler([weak] {
            if (auto self = std::static_pointer_cast<TabBar>(weak.lock())) {
                self->refreshButtons();
            }
        });
    }
    rebuild();
}

void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item) {
    selected_ = item;
    refreshButtons();
}

std::shared_ptr<Button> TabBar::buttonAt(std::size_t index) const {
    return index < buttons_.size() ? buttons_[index] : nullptr;
}

void TabBar::rebuild() {
    for (auto& b : buttons_) {
        b->removeFromSuperview();
    }
    buttons_.clear();
    std::weak_ptr<Responder> weak = weak_from_this();
    for (auto& item : items_) {
        auto button = std::make_shared<Button>(ButtonType::custom);
        button->titleLabel()->setFont(Font::systemFont(10, FontWeight::medium));
        std::weak_ptr<TabBarItem> weakItem = item;
        button->addAction(
            [weak, weakItem](Control&, const Event*) {
                auto self = std::static_pointer_cast<TabBar>(weak.lock());
                auto it = weakItem.lock();
                if (!self || !it || !it->isEnabled()) {
                    return;
                }
                self->setSelectedItem(it);
                if (auto handler = self->onSelect_) {
                    handler(it);
                }
            },
            ControlEvent::touchUpInside);
        addSubview(button);
        buttons_.push_back(button);
    }
    refreshButtons();
}

void TabBar::refreshButtons() {
    auto sel = selected_.lock();
    for (std::size_t i = 0; i < items_.size() && i < buttons_.size(); ++i) {
        auto& item = items_[i];
        auto& button = buttons_[i];
        bool selected = item == sel;
        // The selected image is used only when the item is both selected and has one; otherwise
        // the plain image is used.
        auto image = selected && item->selectedImage() ? item->selectedImage() : item->image();
        button->setImage(image, ControlState::normal);
        button->setTitle(item->title(), ControlState::normal);
        button->setTitleColor(selected ? tintColor() : Color::fromWhite(0.55), ControlState::normal);
        button->setImageEdgeInsets(item->imageInsets());
        button->setSelected(selected);
        button->setEnabled(item->isEnabled());
    }
    setNeedsLayout();
}

void TabBar::layoutSubviews() {
    if (buttons_.empty()) {
        return;
    }
    Rect b = bounds();
    // Buttons get equal shares of the width at the fixed bar height, even when the bar is taller.
    // A width of 375 with five items gives 75-point buttons at x 0, 75, 150 and so on.
    double w = b.width() / static_cast<double>(buttons_.size());
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setFrame({w * static_cast<double>(i), 0, w, defaultHeight});
    }
}

}  // namespace ui
