/*
 * Manages up to two child controllers as a primary and a secondary column. From the view's width,
 * or the screen's before the view exists, it decides whether both columns or only the primary
 * belong on screen. shownControllers is the single source of which child views belong in the view,
 * and syncViews brings the view tree in line with it. setViewControllers, setPreferredDisplayMode
 * and layoutChildViews all end up in syncViews. Child views move with AppearanceSuppression held,
 * and explicit begin and end appearance calls bracket each move only while this controller is
 * visible.
 */
#include "platform/uikit/SplitViewController.h"

#include <algorithm>

#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"

namespace ui {

// Builds the view at screen size and puts in the children that shownControllers picks. Clipping
// keeps child frames that reach past the bounds from drawing outside.
void SplitViewController::loadView() {
    auto view = std::make_shared<View>(Window::mainScreenBounds());
    view->setClipsToBounds(true);
    setView(view);
    AppearanceSuppression quiet;
    for (auto& c : shownControllers()) {
        view->addSubview(c->view());
    }
}

std::shared_ptr<ViewController> SplitViewController::primaryViewController() const {
    return controllers_.empty() ? nullptr : controllers_[0];
}

std::shared_ptr<ViewController> SplitViewController::secondaryViewController() const {
    return controllers_.size() < 2 ? nullptr : controllers_[1];
}

// The limit is strict: a width of 599 collapses and 600 shows columns. Before the view is loaded,
// the screen width is used instead.
bool SplitViewController::isCollapsed() const {
    if (auto v = viewIfLoaded()) {
        return v->bounds().width() < compactWidthLimit;
    }
    return Window::mainScreenBounds().width() < compactWidthLimit;
}

// When collapsed this always reports secondaryOnly, whatever the preferred mode. Otherwise
// automatic resolves to oneBesideSecondary, and any other preference is returned as it is.
SplitDisplayMode SplitViewController::displayMode() const {
    if (isCollapsed()) {
        return SplitDisplayMode::secondaryOnly;
    }
    return preferredMode_ == SplitDisplayMode::automatic ? SplitDisplayMode::oneBesideSecondary
                                                         : preferredMode_;
}

void SplitViewController::setPreferredDisplayMode(SplitDisplayMode mode) {
    preferredMode_ = mode;
    syncViews();
}

void SplitViewController::setPreferredPrimaryColumnWidthFraction(std::optional<double> fraction) {
    primaryFraction_ = fraction;
    if (isViewLoaded()) {
        view()->setNeedsLayout();
    }
}

double SplitViewController::primaryColumnWidth() const {
    double width = viewIfLoaded() ? viewIfLoaded()->bounds().width() : Window::mainScreenBounds().width();
    if (primaryFraction_) {
        return std::clamp(*primaryFraction_, 0.0, 1.0) * width;
    }
    return std::min(defaultPrimaryColumnWidth, width);
}

// Order matters: syncViews adds the views in this order, so the secondary goes first and the
// primary lands above it. When collapsed, only the primary is listed even if a secondary exists.
std::vector<std::shared_ptr<ViewController>> SplitViewController::shownControllers() const {
    std::vector<std::shared_ptr<ViewController>> shown;
    auto primary = primaryViewController();
    auto secondary = secondaryViewController();
    if (isCollapsed()) {
        if (primary) {
            shown.push_back(primary);
        }
        return shown;
    }
    if (secondary) {
        shown.push_back(secondary);
    }
    if (primary && displayMode() != SplitDisplayMode::secondaryOnly) {
        shown.push_back(primary);  // above the secondary, for the overlay mode
    }
    return shown;
}

std::vector<std::shared_ptr<ViewController>> SplitViewController::childrenForAppearance() {
    return shownControllers();
}

// Anything past two controllers is dropped.
void SplitViewController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers) {
    controllers.resize(std::min<std::size_t>(controllers.size(), 2));
    auto old = controllers_;
    // Removed children hear willMoveToParent(nullptr) before any view moves; removeFromParent
    // comes only after their views are gone.
    for (auto& c : old) {
        if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) {
            c->willMoveToParent(nullptr);
        }
    }
    std::vector<std::shared_ptr<ViewController>> added;
    for (auto& c : controllers) {
        // A controller already in the old list stays a child and gets no addChild or
        // didMoveToParent, so resubmitting or reordering the same pair only resyncs the views.
        if (c && std::find(old.begin(), old.end(), c) == old.end()) {
            addChild(c);
            added.push_back(c);
        }
    }
    controllers_ = std::move(controllers);
    // syncViews walks only controllers_, so it never looks at removed children; the loop below
    // takes their views out.
    syncViews();
    for (auto& c : old) {
        if (std::find(controllers_.begin(), controllers_.end(), c) == controllers_.end()) {
            // Only a view still under this controller's view is pulled out. It gets a
            // disappearance transition when it was visible, and its removal itself happens under
            // suppression.
            if (c->viewIfLoaded() && isViewLoaded() && c->viewIfLoaded()->isDescendantOf(view().get())) {
                bool visible = c->isVisible();
                if (visible) {
                    c->beginAppearanceTransition(false, false);
                }
                {
                    AppearanceSuppression quiet;
                    c->viewIfLoaded()->removeFromSuperview();
                }
                if (visible) {
                    c->endAppearanceTransition();
                }
            }
            c->removeFromParent();
        }
    }
    // didMoveToParent comes last, after the views and the removed children are settled.
    for (auto& c : added) {
        c->didMoveToParent(this);
    }
}

void SplitViewController::syncViews() {
    // Nothing happens before the view loads, because loadView adds the shown views itself.
    if (!isViewLoaded()) {
        return;
    }
    auto v = view();
    auto shown = shownControllers();
    bool visible = isVisible();
    std::vector<std::shared_ptr<ViewController>> leaving;
    std::vector<std::shared_ptr<ViewController>> arriving;
    for (auto& c : controllers_) {
        // A child counts as inside only when its view's direct superview is this view, so a view
        // nested deeper is treated as arriving.
        bool inside = c->viewIfLoaded() && c->viewIfLoaded()->superviewPointer() == v.get();
        bool wanted = std::find(shown.begin(), shown.end(), c) != shown.end();
        if (inside && !wanted) {
            leaving.push_back(c);
        } else if (!inside && wanted) {
            arriving.push_back(c);
        }
    }
    // All begins go out before the views change and all ends after, with leaving children ending
    // first.
    if (visible) {
        for (auto& c : arriving) {
            c->beginAppearanceTransition(true, false);
        }
        for (auto& c : leaving) {
            c->beginAppearanceTransition(false, false);
        }
    }
    {
        AppearanceSuppression quiet;
        for (auto& c : leaving) {
            c->viewIfLoaded()->removeFromSuperview();
        }
        for (auto& c : shown) {
            v->addSubview(c->view());  // in order: the primary ends on top
        }
    }
    if (visible) {
        for (auto& c : leaving) {
            c->endAppearanceTransition();
        }
        for (auto& c : arriving) {
            c->endAppearanceTransition();
        }
    }
    v->setNeedsLayout();
}

// A null controller is ignored. When collapsed, the detail is pushed onto the primary if the
// primary is a NavigationController, and presented otherwise. When expanded, it replaces the
// secondary. With no primary, the list becomes just the new controller, which then sits at index
// 0.
void SplitViewController::showDetailViewController(std::shared_ptr<ViewController> controller) {
    if (!controller) {
        return;
    }
    if (isCollapsed()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(primaryViewController())) {
            nav->pushViewController(std::move(controller), true);
        } else {
            present(std::move(controller), true);
        }
        return;
    }
    auto primary = primaryViewController();
    std::vector<std::shared_ptr<ViewController>> next;
    if (primary) {
        next.push_back(primary);
    }
    next.push_back(std::move(controller));
    setViewControllers(std::move(next));
}

void SplitViewController::layoutChildViews() {
    auto v = viewIfLoaded();
    if (!v) {
        return;
    }
    // A width change may collapse or expand the columns.
    auto shown = shownControllers();
    // One mismatch is enough, since syncViews fixes every child at once.
    for (auto& c : controllers_) {
        bool inside = c->viewIfLoaded() && c->viewIfLoaded()->superviewPointer() == v.get();
        bool wanted = std::find(shown.begin(), shown.end(), c) != shown.end();
        if (inside != wanted) {
            syncViews();
            break;
        }
    }
    Rect b = v->bounds();
    auto primary = primaryViewController();
    auto secondary = secondaryViewController();
    // When collapsed, the primary takes the whole bounds and the secondary's frame is left
    // untouched.
    if (isCollapsed()) {
        if (primary && primary->viewIfLoaded()) {
            primary->viewIfLoaded()->setFrame(b);
        }
        return;
    }
    double pw = primaryColumnWidth();
    auto mode = displayMode();
    if (primary && primary->viewIfLoaded()) {
        primary->viewIfLoaded()->setFrame({0, 0, pw, b.height()});
    }
    if (secondary && secondary->viewIfLoaded()) {
        // Side by side, the secondary starts at the primary's edge: bounds 1024 wide with a 320
        // column give {320, 0, 704, h}. In the other modes it fills the bounds, with any shown
        // primary above it.
        if (mode == SplitDisplayMode::oneBesideSecondary) {
            secondary->viewIfLoaded()->setFrame({pw, 0, b.width() - pw, b.height()});
        } else {
            secondary->viewIfLoaded()->setFrame(b);
        }
    }
}

}  // namespace ui
