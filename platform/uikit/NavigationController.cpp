/*
 * Keeps the stack of child controllers and sends every change to it through changeStack. That
 * works out which controllers left and joined, tells them of the parent change, refreshes the
 * bar's items and, when the view is loaded and the top changed, swaps the top view under the bar
 * with appearance calls around it. willMoveToParent and addChild run at once; removeFromParent and
 * didMoveToParent wait for the transition's end. Layout puts the bar under the status bar when the
 * view reaches the window's top and gives child views the area below the bar.
 */
#include "platform/uikit/NavigationController.h"

#include <algorithm>

#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

namespace ui {

namespace {

// Compares pointers, so only the same controller counts as contained.
bool contains(const std::vector<std::shared_ptr<ViewController>>& list,
              const std::shared_ptr<ViewController>& vc) {
    return std::find(list.begin(), list.end(), vc) != list.end();
}

}  // namespace

NavigationController::NavigationController() : bar_(std::make_shared<NavigationBar>()) {}

NavigationController::NavigationController(std::shared_ptr<ViewController> root) : NavigationController() {
    if (root) {
        setViewControllers({std::move(root)});
    }
}

void NavigationController::loadView() {
    auto view = std::make_shared<View>(Window::mainScreenBounds());
    view->setClipsToBounds(true);
    view->addSubview(bar_);
    std::weak_ptr<Responder> weak = weak_from_this();
    // Held weakly, so the bar this controller owns holds no strong reference back to it; a back
    // tap pops animated.
    bar_->setBackAction([weak] {
        if (auto self = std::static_pointer_cast<NavigationController>(weak.lock())) {
            self->popViewController(true);
        }
    });
    setView(view);
    // The bar gets the stack built before the view loaded, before the top view goes in under it.
    updateBarItems();
    if (auto top = topViewController()) {
        auto topView = top->view();
        AppearanceSuppression quiet;
        view->insertSubviewBelow(topView, bar_);
    }
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    auto top = topViewController();
    if (!top) {
        return nullptr;
    }
    auto presented = top->presentedViewController();
    return presented ? presented : top;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    bar_->setHidden(hidden);
    if (isViewLoaded()) {
        view()->setNeedsLayout();
    }
}

bool NavigationController::hidesBottomBar() const {
    // Starts at 1, so the root's own flag is ignored; any one controller above it is enough.
    for (std::size_t i = 1; i < stack_.size(); ++i) {
        if (stack_[i]->hidesBottomBarWhenPushed()) {
            return true;
        }
    }
    return false;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() {
    if (auto top = topViewController()) {
        return {top};
    }
    return {};
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                              bool animated) {
    std::vector<std::shared_ptr<ViewController>> unique;
    for (auto& c : controllers) {
        // Nulls and repeats are dropped, the first occurrence keeping its place: [a, b, a] gives
        // [a, b].
        if (c && !contains(unique, c)) {
            unique.push_back(c);
        }
    }
    changeStack(std::move(unique), animated);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    // A controller already in the stack is not moved to the top either.
    if (!controller || contains(stack_, controller)) {
        return;
    }
    auto next = stack_;
    next.push_back(std::move(controller));
    changeStack(std::move(next), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    if (stack_.size() < 2) {
        return nullptr;
    }
    auto popped = stack_.back();
    auto next = stack_;
    next.pop_back();
    changeStack(std::move(next), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    if (stack_.empty()) {
        return {};
    }
    return popToViewController(stack_.front(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    // Nothing happens when the controller is not in the stack or is already on top.
    if (it == stack_.end() || it + 1 == stack_.end()) {
        return {};
    }
    // Stack [a, b, c, d], pop to b: popped is [c, d] and the new stack [a, b].
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    std::vector<std::shared_ptr<ViewController>> next(stack_.begin(), it + 1);
    changeStack(std::move(next), animated);
    return popped;
}

void NavigationController::changeStack(std::vector<std::shared_ptr<ViewController>> controllers,
                                       bool animated) {
    auto self = sharedController();
    // Any pending transition ends before the old top is read and the differences are worked out.
    finishPendingTransition();
    auto oldTop = topViewController();
    std::vector<std::shared_ptr<ViewController>> removed;
    std::vector<std::shared_ptr<ViewController>> added;
    for (auto& c : stack_) {
        if (!contains(controllers, c)) {
            removed.push_back(c);
        }
    }
    for (auto& c : controllers) {
        if (!contains(stack_, c)) {
            added.push_back(c);
        }
    }
    // Controllers that stay, even at a new place in the stack, get no parent calls.
    for (auto& c : removed) {
        c->willMoveToParent(nullptr);
    }
    for (auto& c : added) {
        addChild(c);
    }
    stack_ = std::move(controllers);
    auto newTop = topViewController();
    updateBarItems();
    // The tab bar controller lays out again, since hidesBottomBar can change with the stack.
    if (auto tab = tabBarController(); tab && tab->isViewLoaded()) {
        tab->view()->setNeedsLayout();
    }

    auto settleFamily = [removed, added, this] {
        for (auto& c : removed) {
            c->removeFromParent();
        }
        for (auto& c : added) {
            c->didMoveToParent(this);
        }
    };
    // No transition without a loaded view, without a shared self, or with the same top; then only
    // a changed top's old view is taken out.
    if (!isViewLoaded() || !self || oldTop == newTop) {
        if (isViewLoaded() && oldTop && oldTop != newTop) {
            AppearanceSuppression quiet;
            oldTop->view()->removeFromSuperview();
        }
        settleFamily();
        return;
    }

    bool visible = isVisible();
    // Animates only when asked and visible; appearance calls go only when visible.
    bool animating = animated && visible;
    if (auto d = delegate(); d && newTop) {
        d->willShowViewController(*this, *newTop, animating);
    }
    if (newTop) {
        newTop->loadViewIfNeeded();
    }
    if (visible) {
        if (oldTop) {
            oldTop->beginAppearanceTransition(false, animating);
        }
        if (newTop) {
            newTop->beginAppearanceTransition(true, animating);
        }
    }
    if (newTop) {
        auto topView = newTop->view();
        // The new top view gets the area below the bar and goes in beneath the bar.
        topView->setFrame(contentFrame());
        AppearanceSuppression quiet;
        view()->insertSubviewBelow(topView, bar_);
    }
    view()->setNeedsLayout();
    std::weak_ptr<ViewController> weakSelf = self;
    runTransition(animating, [weakSelf, oldTop, newTop, visible, animating, settleFamily] {
        auto nav = std::static_pointer_cast<NavigationController>(weakSelf.lock());
        // Runs when the transition ends; the old view goes only if still loaded and not the new
        // top.
        if (oldTop && oldTop != newTop && oldTop->viewIfLoaded()) {
            AppearanceSuppression quiet;
            oldTop->viewIfLoaded()->removeFromSuperview();
        }
        if (visible) {
            if (oldTop) {
                oldTop->endAppearanceTransition();
            }
            if (newTop) {
                newTop->endAppearanceTransition();
            }
        }
        settleFamily();
        // didShow is sent only if this controller still lives when the transition ends.
        if (nav && newTop) {
            if (auto d = nav->delegate()) {
                d->didShowViewController(*nav, *newTop, animating);
            }
        }
    });
}

void NavigationController::updateBarItems() {
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (auto& c : stack_) {
        // One item per controller, root first, so the bar's top item is the top controller's.
        items.push_back(c->navigationItem());
    }
    bar_->setItems(std::move(items));
}

Rect NavigationController::contentFrame() const {
    auto v = viewIfLoaded();
    if (!v) {
        return {};
    }
    Rect b = v->bounds();
    if (bar_->isHidden()) {
        return b;
    }
    // Content starts at the bar's bottom edge; its height never goes below 0.
    double top = bar_->frame().maxY();
    return {b.x(), top, b.width(), std::max(0.0, b.height() - top)};
}

void NavigationController::layoutChildViews() {
    auto v = viewIfLoaded();
    if (!v) {
        return;
    }
    // The bar sits under the status bar when this view starts at the top of the window.
    double top = 0;
    if (auto window = std::dynamic_pointer_cast<Window>(v->window())) {
        // The view's origin in window points: at or above the window's top, a status bar of 20
        // puts the bar at y 20 and content from y 64.
        if (v->convertPointTo({0, 0}, window.get()).y <= 0) {
            top = window->statusBarHeight();
        }
    }
    bar_->setFrame({0, top, v->bounds().width(), NavigationBar::defaultHeight});
    Rect content = contentFrame();
    for (auto& c : stack_) {
        // Only child views placed in this view are resized.
        if (auto cv = c->viewIfLoaded(); cv && cv->superviewPointer() == v.get()) {
            cv->setFrame(content);
        }
    }
}

}  // namespace ui
