/*
 * Builds the bar's subviews from its item list and lays them out. setItems hooks every item's
 * change handler to rebuild, which throws away the title view, back button and side views and
 * makes them again from the top item. The back button is named from the item below and runs the
 * back action set at tap time. layoutSubviews packs left items from the left edge and right items
 * from the right edge, then centres the title between the wider side.
 */
#include "platform/uikit/NavigationBar.h"

#include <algorithm>

#include "platform/foundation/SystemText.h"

namespace ui {

// Starts 0 wide; the title label is made once here, and each rebuild only changes its text and
// hidden state.
NavigationBar::NavigationBar() : View(Rect{0, 0, 0, defaultHeight}) {
    setBackgroundColor(Color::fromWhite(0.97));
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFont(17, FontWeight::semibold));
    titleLabel_->setTextAlignment(TextAlignment::center);
    addSubview(titleLabel_);
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items) {
    // Old items stop calling this bar before the list is replaced, so a dropped item no longer
    // rebuilds it.
    for (auto& item : items_) {
        item->setChangeHandler(nullptr);
    }
    items_ = std::move(items);
    std::weak_ptr<Responder> weak = weak_from_this();
    for (auto& item : items_) {
        item->setChangeHandler([weak] {
            if (auto self = std::static_pointer_cast<NavigationBar>(weak.lock())) {
                self->rebuild();
            }
        });
    }
    rebuild();
}

void NavigationBar::rebuild() {
    if (titleView_) {
        titleView_->removeFromSuperview();
        titleView_.reset();
    }
    if (backButton_) {
        backButton_->removeFromSuperview();
        backButton_.reset();
    }
    // Both side lists are emptied with their views, so rebuild can run again without stacking
    // views.
    for (auto* side : {&left_, &right_}) {
        for (auto& [item, view] : *side) {
            if (view) {
                view->removeFromSuperview();
            }
        }
        side->clear();
    }
    auto top = topItem();
    titleLabel_->setText(top && top->title() ? *top->title() : "");
    titleLabel_->setHidden(!top || top->titleView());
    if (!top) {
        setNeedsLayout();
        return;
    }
    if (top->titleView()) {
        titleView_ = top->titleView();
        addSubview(titleView_);
    }
    auto back = backItem();
    // Needs an item below and no hidesBackButton, and either no left items or left items that
    // supplement the back button.
    bool showsBack = back && !top->hidesBackButton() &&
                     (top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton());
    if (showsBack) {
        // The back item's backBarButtonItem title first, else its non-empty title, else the system
        // "Back": an item below titled "" gives "Back".
        std::string title = systemText("Back");
        if (back->backBarButtonItem()) {
            title = back->backBarButtonItem()->title();
        } else if (back->title() && !back->title()->empty()) {
            title = *back->title();
        }
        backButton_ = std::make_shared<Button>(ButtonType::system);
        backButton_->setTitle(title, ControlState::normal);
        backButton_->titleLabel()->setFont(Font::systemFont(17));
        std::weak_ptr<Responder> weak = weak_from_this();
        backButton_->addAction(
            [weak](Control&, const Event*) {
                auto self = std::static_pointer_cast<NavigationBar>(weak.lock());
                if (self && self->backAction_) {
                    // Copied before it runs, so the function survives if running it replaces
                    // backAction_.
                    auto action = self->backAction_;
                    action();
                }
            },
            ControlEvent::touchUpInside);
        addSubview(backButton_);
    }
    for (auto& item : top->leftBarButtonItems()) {
        auto view = item->makeView();
        if (view) {
            addSubview(view);
        }
        // Kept even without a view, so layout leaves its fixed width as a gap.
        left_.emplace_back(item, view);
    }
    for (auto& item : top->rightBarButtonItems()) {
        auto view = item->makeView();
        if (view) {
            addSubview(view);
        }
        right_.emplace_back(item, view);
    }
    setNeedsLayout();
}

std::shared_ptr<View> NavigationBar::viewForItem(const BarButtonItem& item) const {
    for (auto* side : {&left_, &right_}) {
        for (auto& [it, view] : *side) {
            if (it.get() == &item) {
                return view;
            }
        }
    }
    return nullptr;
}

void NavigationBar::layoutSubviews() {
    Rect b = bounds();
    auto widthOf = [&](const std::shared_ptr<View>& view, const BarButtonItem* item) {
        // A positive fixed width wins; otherwise the fitted width, at least 44, so a button
        // fitting in 30 gets 44.
        if (item && item->width() > 0) {
            return item->width();
        }
        double fitted = view->sizeThatFits({b.width(), b.height()}).width;
        return std::max(fitted, 44.0);
    };
    double x = edgeMargin;
    if (backButton_) {
        double w = widthOf(backButton_, nullptr);
        backButton_->setFrame({x, 0, w, b.height()});
        x += w + itemSpacing;
    }
    for (auto& [item, view] : left_) {
        double w = view ? widthOf(view, item.get()) : item->width();
        if (view) {
            view->setFrame({x, 0, w, b.height()});
        }
        x += w + itemSpacing;
    }
    double leftEnd = x;
    double r = b.width() - edgeMargin;
    // Right items are listed from the edge inwards.
    for (auto& [item, view] : right_) {
        double w = view ? widthOf(view, item.get()) : item->width();
        r -= w;
        if (view) {
            view->setFrame({r, 0, w, b.height()});
        }
        r -= itemSpacing;
    }
    double rightStart = r;
    // The title keeps the larger side's margin on both sides: width 320, left end 60, right start
    // 280 gives side 60 and a title 200 wide at x 60.
    double side = std::max(leftEnd, b.width() - rightStart);
    double titleWidth = std::max(0.0, b.width() - 2 * side);
    Rect titleRect{side, 0, titleWidth, b.height()};
    titleLabel_->setFrame(titleRect);
    if (titleView_) {
        Size s = titleView_->bounds().size;
        // A title view keeps its own size and is centred in the whole bar, not in the title rect.
        titleView_->setFrame({(b.width() - s.width) / 2, (b.height() - s.height) / 2, s.width, s.height});
    }
}

}  // namespace ui
