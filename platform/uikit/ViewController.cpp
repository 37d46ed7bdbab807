/*
 * Manages controllers: the lazily loaded view, the appearance callbacks run as matched begin and
 * end pairs and passed on to children whose views sit inside this view, and the parent and child
 * tree, linked by plain parent pointers and owning child lists. Presentation picks a presenter (a
 * context-defining controller or the root ancestor) and adds the presented view to the window or
 * beside the presenter's view. It finishes through runTransition, which delays the end of the
 * appearance pairs by transitionDuration when animated. Dismissal unwinds every controller stacked
 * on the presented one, deepest first, puts a covered view back and clears the presented and
 * presenting links. While an AppearanceSuppression is in scope, window moves of owned views start
 * no appearance transitions, so present and dismiss drive those themselves.
 */
#include "platform/uikit/ViewController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/ModalKeys.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SplitViewController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

namespace ui {

namespace {

// Count of live AppearanceSuppression objects. Nested scopes add up, and the owned-view window
// hooks do nothing while it is above zero.
int& suppressionDepth() {
    static int depth = 0;
    return depth;
}

bool isOverStyle(ModalPresentationStyle style) {
    return style == ModalPresentationStyle::overFullScreen ||
           style == ModalPresentationStyle::overCurrentContext;
}

bool isContextStyle(ModalPresentationStyle style) {
    return style == ModalPresentationStyle::currentContext ||
           style == ModalPresentationStyle::overCurrentContext;
}

// Walks up from vc through the parents and returns the first that is a T, as a shared pointer. The
// result is null when none is found, or when the one found is not yet held by a shared_ptr.
template <class T>
std::shared_ptr<T> ancestorOfKind(ViewController* vc) {
    for (; vc; vc = vc->parentPointer()) {
        if (auto found = dynamic_cast<T*>(vc)) {
            return std::dynamic_pointer_cast<T>(found->sharedController());
        }
    }
    return nullptr;
}

}  // namespace

ViewController::AppearanceSuppression::AppearanceSuppression() {
    ++suppressionDepth();
}

ViewController::AppearanceSuppression::~AppearanceSuppression() {
    --suppressionDepth();
}

ViewController::ViewController() = default;

ViewController::~ViewController() {
    // A pending transition timer is invalidated so its callback does not run after this controller
    // is gone.
    if (transitionTimer_) {
        transitionTimer_->invalidate();
    }
    // Children point back with a plain pointer, so each one is unlinked before this parent is
    // destroyed.
    for (auto& child : children_) {
        child->parent_ = nullptr;
    }
}

std::shared_ptr<ViewController> ViewController::sharedController() const {
    // weak_from_this comes from Responder, so the pointer is made non-const and cast down. It is
    // empty while the controller is being constructed.
    return std::static_pointer_cast<ViewController>(
        std::const_pointer_cast<Responder>(weak_from_this().lock()));
}

std::shared_ptr<ViewController> ViewController::parent() const {
    return parent_ ? parent_->sharedController() : nullptr;
}

// --- the view

std::shared_ptr<View> ViewController::view() {
    if (!view_) {
        loadView();
        // An overriding loadView that sets no view falls back to the base one, so view_ is never
        // null when viewDidLoad runs. viewDidLoad runs only on the call that found no view.
        if (!view_) {
            ViewController::loadView();
        }
        viewDidLoad();
    }
    // A view set while this controller was being constructed gets its owner now.
    if (!view_->owningResponder()) {
        view_->setOwningResponder(weak_from_this());
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // Setting the same view again does nothing. The old view loses its owner, so its responder
    // chain no longer leads here.
    if (view_ == view) {
        return;
    }
    if (view_) {
        view_->setOwningResponder({});
    }
    view_ = std::move(view);
    if (view_) {
        view_->setOwningResponder(weak_from_this());
    }
}

void ViewController::loadView() {
    setView(std::make_shared<View>(Window::mainScreenBounds()));
}

void ViewController::viewWillTransitionToSize(Size size) {
    // Iterates over a copy, so a child that adds or removes children during the call does not
    // disturb the loop.
    for (auto& child : std::vector(children_)) {
        child->viewWillTransitionToSize(size);
    }
    if (presented_) {
        presented_->viewWillTransitionToSize(size);
    }
}

// --- appearance

bool ViewController::isVisible() const {
    // A controller that is still appearing already counts as visible, so a second appearing begin
    // is ignored.
    return appearance_ == AppearanceState::appeared || appearance_ == AppearanceState::appearing;
}

std::vector<std::shared_ptr<ViewController>> ViewController::childrenForAppearance() {
    std::vector<std::shared_ptr<ViewController>> list;
    if (!view_) {
        return list;
    }
    for (auto& child : children_) {
        // Only children with a loaded view inside this controller's view get appearance calls. A
        // child without a view, or with its view elsewhere, is left out.
        if (child->view_ && child->view_->isDescendantOf(view_.get())) {
            list.push_back(child);
        }
    }
    return list;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // Keeps this controller alive through the callbacks, which may drop its last outside
    // reference.
    auto keep = weak_from_this().lock();
    if (appearing) {
        // Each direction is ignored when the controller is already in it, so begin calls do not
        // stack.
        if (isVisible()) {
            return;
        }
        loadViewIfNeeded();
        appearance_ = AppearanceState::appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (!isVisible()) {
            return;
        }
        appearance_ = AppearanceState::disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // The children reached are recorded weakly, so the matching end goes to the same children even
    // if the view tree changes in between.
    forwarded_.clear();
    for (auto& child : childrenForAppearance()) {
        forwarded_.push_back(child);
        child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition() {
    auto keep = weak_from_this().lock();
    // An end with no begin in progress returns without callbacks and leaves the children
    // untouched.
    if (appearance_ == AppearanceState::appearing) {
        appearance_ = AppearanceState::appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == AppearanceState::disappearing) {
        appearance_ = AppearanceState::disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    // Moved out first, so a child's end, or a callback that begins a new transition, fills a fresh
    // list.
    auto forwarded = std::move(forwarded_);
    forwarded_.clear();
    for (auto& weak : forwarded) {
        if (auto child = weak.lock()) {
            child->endAppearanceTransition();
        }
    }
}

void ViewController::ownedViewWillMoveToWindow(View* window) {
    if (suppressionDepth() > 0) {
        return;
    }
    // A window move is never animated: joining a window appears, and leaving it (null) disappears.
    beginAppearanceTransition(window != nullptr, false);
}

void ViewController::ownedViewDidMoveToWindow() {
    if (suppressionDepth() > 0) {
        return;
    }
    endAppearanceTransition();
}

void ViewController::ownedViewWillLayoutSubviews() {
    viewWillLayoutSubviews();
}

void ViewController::ownedViewDidLayoutSubviews() {
    // Child views are laid out before viewDidLayoutSubviews, so an override already sees the
    // children placed.
    layoutChildViews();
    viewDidLayoutSubviews();
}

// --- transitions

void ViewController::runTransition(bool animated, std::function<void()> finish) {
    // A transition still waiting is finished at once, so at most one finish is pending per
    // controller.
    finishPendingTransition();
    if (!animated) {
        finish();
        return;
    }
    // When animated, the finish waits transitionDuration on the main run loop. The timer holds
    // only a weak pointer, so nothing runs if the controller is gone by then.
    pendingFinish_ = std::move(finish);
    std::weak_ptr<Responder> weak = weak_from_this();
    transitionTimer_ = RunLoop::main().asyncAfter(transitionDuration, [weak] {
        if (auto self = std::static_pointer_cast<ViewController>(weak.lock())) {
            self->transitionTimer_.reset();
            self->finishPendingTransition();
        }
    });
}

void ViewController::finishPendingTransition() {
    if (transitionTimer_) {
        transitionTimer_->invalidate();
        transitionTimer_.reset();
    }
    // A moved-from std::function is in an unspecified state, so it is set to null explicitly
    // before the call. A finish that begins another transition therefore sets its own
    // pendingFinish_, and no finish runs twice.
    if (auto finish = std::move(pendingFinish_)) {
        pendingFinish_ = nullptr;
        auto keep = weak_from_this().lock();
        finish();
    }
}

// --- bars

void ViewController::setTitle(std::optional<std::string> title) {
    // The title goes to both bar items, which are created on first use.
    title_ = title;
    navigationItem()->setTitle(title);
    tabBarItem()->setTitle(std::move(title));
}

const std::shared_ptr<NavigationItem>& ViewController::navigationItem() {
    if (!navigationItem_) {
        // Created on first use with the current title. A later setTitle updates it.
        navigationItem_ = std::make_shared<NavigationItem>(title_);
    }
    return navigationItem_;
}

const std::shared_ptr<TabBarItem>& ViewController::tabBarItem() {
    if (!tabBarItem_) {
        tabBarItem_ = std::make_shared<TabBarItem>(title_, nullptr, 0);
    }
    return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
    tabBarItem_ = std::move(item);
    // A tab bar controller above this one is told to refresh its items.
    if (auto tab = tabBarController()) {
        tab->refreshTabBarItems();
    }
}

// --- family

void ViewController::addChild(std::shared_ptr<ViewController> child) {
    // A null child, this controller itself and a child it already has are ignored.
    if (!child || child.get() == this || child->parent_ == this) {
        return;
    }
    // Adding an ancestor as a child would make a cycle in the parent chain, so it is refused.
    for (ViewController* up = parent_; up; up = up->parent_) {
        if (up == child.get()) {
            return;  // a controller cannot hold its own ancestor
        }
    }
    // A child of another controller leaves it first: willMoveToParent(nullptr) is called before,
    // and removeFromParent calls didMoveToParent(nullptr).
    if (child->parent_) {
        child->willMoveToParent(nullptr);
        child->removeFromParent();
    }
    // Only the will-move call is made here; addChild makes no didMoveToParent call for the new
    // parent.
    child->willMoveToParent(this);
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void ViewController::removeFromParent() {
    auto keep = weak_from_this().lock();
    auto parent = parent_;
    if (!parent) {
        return;
    }
    // The parent's list may hold the last reference.
    std::shared_ptr<ViewController> self;
    auto& list = parent->children_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; });
    if (it != list.end()) {
        // Holding the child here keeps it alive until didMoveToParent has returned.
        self = *it;
        list.erase(it);
    }
    parent_ = nullptr;
    didMoveToParent(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // The search starts at the parent, so a navigation controller finds only one above itself,
    // never itself.
    return ancestorOfKind<NavigationController>(parent_);
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    return ancestorOfKind<TabBarController>(parent_);
}

std::shared_ptr<SplitViewController> ViewController::splitViewController() const {
    return ancestorOfKind<SplitViewController>(parent_);
}

std::shared_ptr<ViewController> ViewController::rootAncestor() {
    ViewController* vc = this;
    while (vc->parent_) {
        vc = vc->parent_;
    }
    return vc->sharedController();
}

Responder* ViewController::nextResponder() const {
    // A presented controller passes events to its presenter. Any other passes them to its view's
    // superview, skipping the view itself.
    if (auto presenter = presenting_.lock()) {
        return presenter.get();
    }
    return view_ ? view_->superviewPointer() : nullptr;
}

// --- presentation

std::shared_ptr<ViewController> ViewController::presentationContextFor(ModalPresentationStyle style) {
    // Only the current-context styles look for a controller that defines a context, starting with
    // this one. Other styles, and a context style with none found, present from the root ancestor.
    if (isContextStyle(style)) {
        for (ViewController* vc = this; vc; vc = vc->parent_) {
            if (vc->definesContext_) {
                return vc->sharedController();
            }
        }
    }
    return rootAncestor();
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    // Returns the first presented controller found on this controller or up its parents, so a
    // child inside a presenting container reports the container's.
    for (const ViewController* vc = this; vc; vc = vc->parent_) {
        if (vc->presented_) {
            return vc->presented_;
        }
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentedAncestor() const {
    for (const ViewController* vc = this; vc; vc = vc->parent_) {
        // The nearest controller, this one or an ancestor, that has a presenter.
        if (!vc->presenting_.expired()) {
            return vc->sharedController();
        }
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    auto presented = presentedAncestor();
    return presented ? presented->presenting_.lock() : nullptr;
}

// Appends the controller presented here and everything stacked on it, then those presented from
// the children. The shallower ones come first, and dismissal walks the list from the end.
void ViewController::collectPresented(std::vector<std::shared_ptr<ViewController>>& out) {
    if (presented_) {
        out.push_back(presented_);
        presented_->collectPresented(out);
    }
    for (auto& child : std::vector(children_)) {
        child->collectPresented(out);
    }
}

void ViewController::present(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion) {
    // Refuses null, this controller itself, a controller already presented and a child of another
    // controller.
    if (!controller || controller.get() == this || !controller->presenting_.expired() ||
        controller->parent_) {
        return;
    }
    auto style = controller->modalStyle_;
    auto presenter = presentationContextFor(style);
    if (!presenter) {
        return;  // still being constructed
    }
    presenter->finishPendingTransition();
    // A presenter holds one presented controller. A second present is logged and dropped, and its
    // completion never runs.
    if (presenter->presented_) {
        log("present: the presenting controller already presents a controller");
        return;
    }
    auto presenterView = presenter->view();
    auto window = presenterView->window();
    if (!window) {
        log("present: the presenting controller's view is not in a window");
        return;
    }
    bool over = isOverStyle(style);
    // A context style shares the presenter's superview and frame only when the presenter's view
    // has a superview. Otherwise it uses the window's bounds and addSubview.
    bool context = isContextStyle(style) && presenterView->superview();
    // The links are set before view(), so the presented controller's loadView and viewDidLoad
    // already see their presenter.
    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    controller->beingPresented_ = true;
    auto presentedView = controller->view();
    presentedView->setFrame(context ? presenterView->frame() : window->bounds());

    // Over styles leave the presenter on screen, so it gets no disappear pair.
    if (!over) {
        presenter->beginAppearanceTransition(false, animated);
    }
    controller->beginAppearanceTransition(true, animated);
    {
        // The suppression stops the window move from beginning a second appearance transition,
        // since the pairs were begun just above.
        AppearanceSuppression quiet;
        if (context) {
            presenterView->superview()->insertSubviewAbove(presentedView, presenterView);
        } else {
            window->addSubview(presentedView);
        }
    }
    ModalKeys::layerDidAppear(presentedView);
    // The finish is kept by the presenter and run by it: a plain pointer, so that an unfinished
    // transition does not keep the presenter alive.
    presenter->runTransition(
        animated, [presenter = presenter.get(), controller, over, completion = std::move(completion)] {
            controller->endAppearanceTransition();
            if (!over) {
                presenter->endAppearanceTransition();
                // A full-screen presentation takes the presenter's view off the screen until dismissal.
                auto covered = presenter->view_;
                if (auto superview = covered ? covered->superview() : nullptr) {
                    auto& subs = superview->subviews();
                    // The covered view's index is stored on the presented controller, so dismissal
                    // puts it back at the same place among its siblings.
                    controller->coveredIndex_ =
                        static_cast<std::size_t>(std::find(subs.begin(), subs.end(), covered) - subs.begin());
                    controller->coveredSuperview_ = superview;
                    controller->coveredView_ = covered;
                    AppearanceSuppression quiet;
                    // Removed under suppression, because its appearance pair has already ended.
                    covered->removeFromSuperview();
                }
            }
            controller->beingPresented_ = false;
            if (completion) {
                completion();
            }
        });
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
    // A controller that presents something dismisses that presentation. Otherwise a presented
    // controller, or one inside it, is dismissed through its presenter. With neither, the
    // completion runs at once.
    if (auto presented = presentedViewController()) {
        if (auto presenter = presented->presenting_.lock()) {
            presenter->dismissPresented(animated, std::move(completion));
            return;
        }
    }
    if (auto mine = presentedAncestor()) {
        if (auto presenter = mine->presenting_.lock()) {
            presenter->dismissPresented(animated, std::move(completion));
            return;
        }
    }
    if (completion) {
        completion();
    }
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion) {
    // Keeps this controller alive, because the callbacks below may release it.
    auto keep = sharedController();
    finishPendingTransition();
    auto presented = presented_;
    if (!presented) {
        if (completion) {
            completion();
        }
        return;
    }
    // The chain is the presented controller and everything stacked on it. Their pending
    // transitions are finished first, so each disappear pair begins from a settled state.
    std::vector<std::shared_ptr<ViewController>> chain{presented};
    presented->collectPresented(chain);
    for (auto& c : chain) {
        c->finishPendingTransition();
    }
    presented->beingDismissed_ = true;
    // The deepest controllers begin disappearing first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->beginAppearanceTransition(false, animated);
    }
    // Only a full-screen presentation stored a covered view. It goes back under suppression, and
    // this controller begins its own appear pair in place of the window-move one.
    bool restore = presented->coveredView_ != nullptr;
    if (restore) {
        auto covered = std::move(presented->coveredView_);
        presented->coveredView_.reset();
        if (auto superview = presented->coveredSuperview_.lock()) {
            AppearanceSuppression quiet;
            // insertSubview appends when the stored index is now past the end of the list.
            superview->insertSubview(covered, presented->coveredIndex_);
        }
        beginAppearanceTransition(true, animated);
    }
    // Kept and run by this controller: `this`, not a strong self that would keep it alive.
    runTransition(animated, [this, chain, restore, completion = std::move(completion)] {
        if (restore) {
            endAppearanceTransition();
        }
        // Deepest first, each controller ends its disappear pair, leaves the view tree quietly and
        // drops its links, which clears presented_ on its presenter.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            auto& c = *it;
            c->endAppearanceTransition();
            if (c->view_) {
                AppearanceSuppression quiet;
                c->view_->removeFromSuperview();
            }
            c->coveredView_.reset();
            if (auto presenter = c->presenting_.lock()) {
                presenter->presented_.reset();
            }
            c->presenting_.reset();
        }
        // Only the first controller in the chain was marked as being dismissed.
        chain.front()->beingDismissed_ = false;
        // The keys go back before the completion (an alert's action) runs, as they were before.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (auto view = (*it)->viewIfLoaded()) {
                ModalKeys::layerDidDisappear(*view);
            }
        }
        if (completion) {
            completion();
        }
    });
}

}  // namespace ui
