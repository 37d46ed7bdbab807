/*
 * Shows one root controller's view in the window and keeps it, and the full-window views of what
 * it presents, sized to the window's bounds. Changing the root takes the old root's view and its
 * presented views off the window between explicit begin and end appearance calls, with automatic
 * appearance suppressed. It parks those views on the old root so that they return if that
 * controller becomes the root again. Safe area and status bar height are set once from the device
 * idiom, and key status is held by the application object.
 */
#include "platform/uikit/Window.h"

#include "platform/uikit/Application.h"

namespace ui {

Rect Window::mainScreenBounds() {
    if (Application::shared()->userInterfaceIdiom() == UserInterfaceIdiom::pad) {
        return {0, 0, 820, 1180};
    }
    return {0, 0, 390, 844};
}

// The status bar height equals the top safe-area inset for each idiom.
Window::Window(const Rect& frame) : WindowBase(frame) {
    if (Application::shared()->userInterfaceIdiom() == UserInterfaceIdiom::pad) {
        safeArea_ = {24, 0, 20, 0};
        statusBarHeight_ = 24;
    } else {
        safeArea_ = {47, 0, 34, 0};
        statusBarHeight_ = 47;
    }
}

void Window::setSafeAreaInsets(const EdgeInsets& insets) {
    safeArea_ = insets;
    // Safe-area consumers lay out again on the next pass.
    setNeedsLayout();
}

void Window::makeKeyAndVisible() {
    setHidden(false);
    makeKey();
}

void Window::makeKey() {
    // The cast holds because sharedView() is this window itself.
    Application::shared()->setKeyWindow(std::static_pointer_cast<Window>(sharedView()));
}

bool Window::isKeyWindow() const {
    return Application::shared()->keyWindow().get() == this;
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    // Setting the same root again, or null over null, sends no appearance calls.
    if (controller == root_) {
        return;
    }
    // Keeps the window alive while appearance callbacks run, in case one of them releases it.
    auto keep = sharedView();
    if (auto old = root_) {
        old->finishPendingTransition();
        std::vector<std::shared_ptr<ViewController>> chain;
        // The chain is the old root followed by everything presented from it, lowest first.
        old->collectPresented(chain);
        chain.insert(chain.begin(), old);
        std::vector<std::shared_ptr<ViewController>> leaving;
        for (auto& c : chain) {
            c->finishPendingTransition();
            // Only views sitting directly in the window leave; a context presentation inside
            // another view stays where it is.
            if (c->view_ && c->view_->superviewPointer() == this) {
                leaving.push_back(c);
            }
        }
        // Will-disappear goes topmost first.
        for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) {
            (*it)->beginAppearanceTransition(false, false);
        }
        // Filled bottom to top, so reinserting at indices 0, 1, … rebuilds the same stacking.
        old->detachedWindowViews_.clear();
        {
            // The begin and end calls around this block already drive appearance, so removal must
            // not drive it a second time.
            ViewController::AppearanceSuppression quiet;
            for (auto& c : leaving) {
                old->detachedWindowViews_.push_back(c->view_);
                c->view_->removeFromSuperview();
            }
        }
        for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) {
            (*it)->endAppearanceTransition();
        }
    }
    root_ = std::move(controller);
    // A null root leaves the window empty.
    if (!root_) {
        return;
    }
    auto rootView = root_->view();
    rootView->setFrame(bounds());
    // A returning root brings back its parked views. The clear() gives the moved-from vector a
    // known empty state.
    auto views = std::move(root_->detachedWindowViews_);
    root_->detachedWindowViews_.clear();
    if (views.empty()) {
        views.push_back(rootView);
    }
    std::vector<std::shared_ptr<ViewController>> arriving;
    for (auto& v : views) {
        // Only views owned by a controller get appearance calls.
        if (auto vc = std::dynamic_pointer_cast<ViewController>(v->owningResponder())) {
            arriving.push_back(vc);
        }
    }
    for (auto& vc : arriving) {
        vc->beginAppearanceTransition(true, false);
    }
    {
        ViewController::AppearanceSuppression quiet;
        std::size_t index = 0;
        for (auto& v : views) {
            // Insertion from index 0 puts the root and its presented views under any other window
            // subviews, in their old order.
            insertSubview(v, index++);
        }
    }
    for (auto& vc : arriving) {
        vc->endAppearanceTransition();
    }
    setNeedsLayout();
}

void Window::transitionToSize(Size size) {
    if (root_) {
        // Controllers hear the new size before the frame changes.
        root_->viewWillTransitionToSize(size);
    }
    Rect f = frame();
    setFrame({f.origin, size});
}

void Window::layoutSubviews() {
    if (!root_ || !root_->view_) {
        return;
    }
    root_->view_->setFrame(bounds());
    std::vector<std::shared_ptr<ViewController>> chain;
    root_->collectPresented(chain);
    for (auto& c : chain) {
        auto style = c->modalPresentationStyle();
        // Context presentations cover only their context view, so they keep their own frame.
        bool fullWindow = style != ModalPresentationStyle::currentContext &&
                          style != ModalPresentationStyle::overCurrentContext;
        if (fullWindow && c->view_ && c->view_->superviewPointer() == this) {
            c->view_->setFrame(bounds());
        }
    }
}

Responder* Window::nextResponder() const {
    return Application::shared().get();
}

}  // namespace ui
