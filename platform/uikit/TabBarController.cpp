/*
 * Shows one child at a time above a bottom TabBar whose items come from the children's tabBarItem.
 * selected_ is an index into controllers_, or noSelection when there are no children.
 * setSelectedIndex and setViewControllers swap the selected child's view under the bar, with
 * appearance calls only while visible. Taps reach userSelected through the bar's selection
 * handler, which asks the delegate before switching. layoutChildViews puts the bar at the bottom
 * and gives the selected child the rest.
 */
#include "platform/uikit/TabBarController.h"

#include <algorithm>

#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"

namespace ui {

// The bar exists from construction, so items and the selection can be set before the view loads.
TabBarController::TabBarController() : tabBar_(std::make_shared<TabBar>()) {}

void TabBarController::loadView() {
    auto view = std::make_shared<View>(Window::mainScreenBounds());
    view->setClipsToBounds(true);
    view->addSubview(tabBar_);
    // The handler holds the controller weakly, so the bar it owns does not keep it alive.
    std::weak_ptr<Responder> weak = weak_from_this();
    tabBar_->setSelectionHandler([weak](const std::shared_ptr<TabBarItem>& item) {
        if (auto self = std::static_pointer_cast<TabBarController>(weak.lock())) {
            self->userSelected(item);
        }
    });
    setView(view);
    // Only the selected child's view goes in, below the bar so that the bar draws on top.
    if (auto selected = selectedViewController()) {
        AppearanceSuppression quiet;
        view->insertSubviewBelow(selected->view(), tabBar_);
    }
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    // noSelection, or any index past the end, yields null.
    return selected_ < controllers_.size() ? controllers_[selected_] : nullptr;
}

// A controller that is not among the children is ignored.
void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
    auto it = std::find(controllers_.begin(), controllers_.end(), controller);
    if (it != controllers_.end()) {
        setSelectedIndex(static_cast<std::size_t>(it - controllers_.begin()));
    }
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenForAppearance() {
    if (auto selected = selectedViewController()) {
        return {selected};
    }
    return {};
}

void TabBarController::refreshTabBarItems() {
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& c : controllers_) {
        items.push_back(c->tabBarItem());
    }
    tabBar_->setItems(std::move(items));
    auto selected = selectedViewController();
    tabBar_->setSelectedItem(selected ? selected->tabBarItem() : nullptr);
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                          bool animated) {
    auto oldSelected = selectedViewController();
    for (auto& c : std::vector(controllers_)) {
        if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) {
            c->willMoveToParent(nullptr);
            // A removed child other than the selected one leaves at once. The selected one leaves
            // only after its view has been swapped out.
            if (c != oldSelected) {
                c->removeFromParent();
            }
        }
    }
    std::vector<std::shared_ptr<ViewController>> added;
    for (auto& c : controllers) {
        if (std::find(controllers_.begin(), controllers_.end(), c) == controllers_.end()) {
            addChild(c);
            added.push_back(c);
        }
    }
    controllers_ = std::move(controllers);
    // Selection is kept by position, not by controller: with [A, B] and index 1, a new list [B, A]
    // selects A. An index past the end falls back to 0, or to noSelection when the list is empty.
    std::size_t index =
        selected_ < controllers_.size() ? selected_ : (controllers_.empty() ? noSelection : 0);
    auto newSelected = index == noSelection ? nullptr : controllers_[index];
    selected_ = index;
    refreshTabBarItems();
    // Views move only when the selected controller actually changed. Begins go to the new child
    // first, and ends go to the old child first.
    if (isViewLoaded() && oldSelected != newSelected) {
        bool visible = isVisible();
        if (visible && newSelected) {
            newSelected->beginAppearanceTransition(true, false);
        }
        if (visible && oldSelected) {
            oldSelected->beginAppearanceTransition(false, false);
        }
        {
            AppearanceSuppression quiet;
            if (oldSelected && oldSelected->viewIfLoaded()) {
                oldSelected->viewIfLoaded()->removeFromSuperview();
            }
            if (newSelected) {
                view()->insertSubviewBelow(newSelected->view(), tabBar_);
            }
        }
        if (visible && oldSelected) {
            oldSelected->endAppearanceTransition();
        }
        if (visible && newSelected) {
            newSelected->endAppearanceTransition();
        }
        view()->setNeedsLayout();
    }
    if (oldSelected &&
        std::find(controllers_.begin(), controllers_.end(), oldSelected) == controllers_.end()) {
        oldSelected->removeFromParent();
    }
    for (auto& c : added) {
        c->didMoveToParent(this);
    }
}

void TabBarController::setSelectedIndex(std::size_t index) {
    if (index >= controllers_.size() || index == selected_) {
        return;
    }
    // keep holds a strong reference to this controller while callbacks run.
    auto keep = sharedController();
    auto oldSelected = selectedViewController();
    auto newSelected = controllers_[index];
    selected_ = index;
    // The bar shows the new selection even before the view loads.
    tabBar_->setSelectedItem(newSelected->tabBarItem());
    if (!isViewLoaded()) {
        return;
    }
    bool visible = isVisible();
    // The new child's view is loaded before its appearance transition starts.
    newSelected->loadViewIfNeeded();
    if (visible) {
        newSelected->beginAppearanceTransition(true, false);
        if (oldSelected) {
            oldSelected->beginAppearanceTransition(false, false);
        }
    }
    {
        AppearanceSuppression quiet;
        if (oldSelected && oldSelected->viewIfLoaded()) {
            oldSelected->viewIfLoaded()->removeFromSuperview();
        }
        view()->insertSubviewBelow(newSelected->view(), tabBar_);
    }
    view()->setNeedsLayout();
    if (visible) {
        if (oldSelected) {
            oldSelected->endAppearanceTransition();
        }
        newSelected->endAppearanceTransition();
    }
}

void TabBarController::userSelected(const std::shared_ptr<TabBarItem>& item) {
    auto keep = sharedController();
    auto it = std::find_if(controllers_.begin(), controllers_.end(),
                           [&](const auto& c) { return c->tabBarItem() == item; });
    // didSelectItem is called for every tap, before the lookup, even when no child owns the item.
    didSelectItem(*tabBar_, *item);
    if (it == controllers_.end()) {
        return;
    }
    auto controller = *it;
    // A veto puts the bar back on the current child, since the bar has already shown the tapped
    // item as selected.
    if (auto d = delegate(); d && !d->shouldSelectViewController(*this, *controller)) {
        auto selected = selectedViewController();
        tabBar_->setSelectedItem(selected ? selected->tabBarItem() : nullptr);
        return;
    }
    setSelectedIndex(static_cast<std::size_t>(it - controllers_.begin()));
    // The delegate hears of the selection even when the tapped tab was already selected and
    // setSelectedIndex did nothing.
    if (auto d = delegate()) {
        d->didSelectViewController(*this, *controller);
    }
}

bool TabBarController::barShown() const {
    // The bar counts as shown unless it is hidden or the selected child is a NavigationController
    // that hides the bottom bar.
    if (tabBar_->isHidden()) {
        return false;
    }
    auto nav = std::dynamic_pointer_cast<NavigationController>(selectedViewController());
    return !(nav && nav->hidesBottomBar());
}

void TabBarController::layoutChildViews() {
    auto v = viewIfLoaded();
    if (!v) {
        return;
    }
    Rect b = v->bounds();
    // The bar reaches down over the home indicator when this view ends at the window's bottom.
    double bottomInset = 0;
    if (auto window = std::dynamic_pointer_cast<Window>(v->window())) {
        // The view's bottom edge is converted into window coordinates so it can be compared with
        // the window's bottom.
        if (v->convertPointTo({0, b.maxY()}, window.get()).y >= window->bounds().maxY()) {
            bottomInset = window->safeAreaInsets().bottom;
        }
    }
    // With a 34-point bottom inset the bar is 83 tall. In an 812-tall view it sits at y 729 and
    // the content gets a height of 729. When the bar is not shown, it sits at y 812 and the
    // content takes the whole bounds.
    double barHeight = TabBar::defaultHeight + bottomInset;
    bool shown = barShown();
    // The bar's hidden flag is the screen's; a pushed controller only moves the bar out of sight.
    tabBar_->setFrame({0, shown ? b.height() - barHeight : b.height(), b.width(), barHeight});
    Rect content = shown ? Rect{0, 0, b.width(), b.height() - barHeight} : b;
    if (auto selected = selectedViewController(); selected && selected->viewIfLoaded()) {
        selected->viewIfLoaded()->setFrame(content);
    }
}

}  // namespace ui
