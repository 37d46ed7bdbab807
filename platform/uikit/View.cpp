/*
 * Base view. The frame is derived from center, bounds and transform. Subviews are owned through
 * shared pointers, and each child keeps a raw back pointer to its superview. The hierarchy edits
 * run in a fixed order of callbacks: superview first, then window, then the subview list. Layout
 * is lazy and driven by needsLayout_. Hit testing and point conversion map points through each
 * view's center, transform and bounds, up to a root and back down.
 */
#include "platform/uikit/View.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/GestureRecognizer.h"

namespace ui {

namespace {

Point boundsCenter(const Rect& b) {
    return {b.x() + b.width() / 2, b.y() + b.height() / 2};
}

// The points vector must not be empty. Every caller passes four corners.
Rect boundingBox(const std::vector<Point>& points) {
    double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (auto& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace

View::View() : View(Rect{}) {}

View::View(const Rect& frame) : View(frame, std::make_shared<Layer>()) {}

// A null layer is replaced, so layer_ is never null when setFrame runs.
View::View(const Rect& frame, std::shared_ptr<Layer> layer) : layer_(std::move(layer)) {
    if (!layer_) {
        layer_ = std::make_shared<Layer>();
    }
    setFrame(frame);
}

// The subviews and recognizers may outlive this view through their shared pointers, so their back
// pointers are cleared.
View::~View() {
    for (auto& sub : subviews_) {
        sub->superview_ = nullptr;
    }
    for (auto& recognizer : recognizers_) {
        recognizer->view_ = nullptr;
    }
}

// --- geometry

Rect View::frame() const {
    // Worked example: bounds are 100×40 and center is (60,30). The local rectangle is
    // (-50,-20,100,40), so the frame with an identity transform is (10,10,100,40).
    Rect local{{-bounds_.width() / 2, -bounds_.height() / 2}, bounds_.size};
    Rect r = transform_.isIdentity() ? local : transform_.apply(local);
    return r.offset(center_.x, center_.y);
}

void View::setFrame(const Rect& frame) {
    // The frame's size becomes the bounds size and its centre becomes center. The bounds origin,
    // which is the scroll offset, is kept.
    Rect f = frame.standardized();
    center_ = f.center();
    setBounds({bounds_.origin, f.size});
}

void View::setBounds(const Rect& bounds) {
    // Only a change of size asks for layout and redisplay. Moving the origin only marks the
    // display as dirty.
    bool resized = bounds.size != bounds_.size;
    bounds_ = bounds;
    DisplayTracker::markDirty();
    if (resized) {
        setNeedsLayout();
        setNeedsDisplay();
    }
}

Color View::tintColor() const {
    // The first explicit tint found on this view or an ancestor wins. Without one, a fixed default
    // colour is returned.
    for (const View* v = this; v; v = v->superview_) {
        if (v->tintColor_) {
            return *v->tintColor_;
        }
    }
    return Color::fromRGB255(0, 122, 255);
}

// --- hierarchy

std::shared_ptr<View> View::superview() const {
    return superview_ ? superview_->sharedView() : nullptr;
}

void View::addSubview(std::shared_ptr<View> view) {
    attach(std::move(view), subviews_.size());
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
    attach(std::move(view), index);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // An unknown sibling puts the view at the back. In insertSubviewAbove it puts the view at the
    // front.
    std::size_t index = it == subviews_.end() ? 0 : static_cast<std::size_t>(it - subviews_.begin());
    attach(std::move(view), index);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    std::size_t index =
        it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()) + 1;
    attach(std::move(view), index);
}

void View::attach(std::shared_ptr<View> view, std::size_t index) {
    if (!view || view.get() == this || isDescendantOf(view.get())) {
        return;  // a view cannot contain itself or an ancestor
    }
    // Holds this view alive while the callbacks below run.
    auto keepSelf = sharedView();
    if (view->superview_ == this) {
        // Reordering only: no move notifications.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        std::size_t old = static_cast<std::size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // Removing the view shifts every later position down by one. Example: with subviews
        // [A,B,C], moving A to index 3 gives index 2, and the list becomes [B,C,A].
        if (old < index) {
            --index;
        }
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), std::move(view));
        return;
    }
    // Both windows are read before the move, and the window notifications fire only when they
    // differ.
    auto oldWindow = view->window();
    auto newWindow = window();
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) {
        notifyWillMoveToWindow(*view, newWindow.get());
    }
    // The view leaves its old parent's list before it enters this one, so it is never in two lists
    // at once.
    view->detachFromSuperview(this);
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = this;
    view->didMoveToSuperview();
    if (oldWindow != newWindow) {
        notifyDidMoveToWindow(*view);
    }
    didAddSubview(*view);
    // Both the moved view and this view are marked for layout.
    view->setNeedsLayout();
    setNeedsLayout();
    DisplayTracker::markDirty();
}

void View::detachFromSuperview(View* newSuperview) {
    View* parent = superview_;
    if (!parent) {
        return;
    }
    // The parent is told before the view leaves its list.
    parent->willRemoveSubview(*this);
    auto& list = parent->subviews_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& v) { return v.get() == this; });
    // The list may hold the last reference: keep the view alive until it is detached.
    auto keep = *it;
    list.erase(it);
    superview_ = nullptr;
    parent->setNeedsLayout();
    DisplayTracker::markDirty();
}

void View::removeFromSuperview() {
    if (!superview_) {
        return;
    }
    auto keep = sharedView();
    // A first responder inside the subtree being removed gives up first-responder status before
    // the subtree leaves its window.
    if (auto first = currentFirstResponder(); first) {
        if (auto firstView = std::dynamic_pointer_cast<View>(first);
            firstView && firstView->isDescendantOf(this)) {
            firstView->resignFirstResponder();
        }
    }
    auto oldWindow = window();
    willMoveToSuperview(nullptr);
    if (oldWindow) {
        notifyWillMoveToWindow(*this, nullptr);
    }
    detachFromSuperview(nullptr);
    didMoveToSuperview();
    if (oldWindow) {
        notifyDidMoveToWindow(*this);
    }
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    if (view && view->superview_ == this) {
        // Bringing to front and sending to back take attach's reorder path, so no move
        // notifications fire.
        attach(view, subviews_.size());
    }
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    if (view && view->superview_ == this) {
        attach(view, 0);
    }
}

bool View::isDescendantOf(const View* view) const {
    if (!view) {
        return false;
    }
    // The walk starts at the view itself, so a view counts as its own descendant. attach depends
    // on this to refuse cycles.
    for (const View* v = this; v; v = v->superview_) {
        if (v == view) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    if (tag_ == tag) {
        return sharedView();
    }
    // The search is depth first and checks a view before its subviews. The first match in subview
    // order wins.
    for (auto& sub : subviews_) {
        if (auto found = sub->viewWithTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

void View::notifyWillMoveToWindow(View& view, View* window) {
    // The view hears of the move before its owner, and both hear of it before the subviews. The
    // subviews are iterated over a copy because the callbacks may change the list.
    view.willMoveToWindow(window);
    if (auto owner = view.owner_.lock()) {
        owner->ownedViewWillMoveToWindow(window);
    }
    for (auto& sub : std::vector(view.subviews_)) {
        notifyWillMoveToWindow(*sub, window);
    }
}

void View::notifyDidMoveToWindow(View& view) {
    view.didMoveToWindow();
    if (auto owner = view.owner_.lock()) {
        owner->ownedViewDidMoveToWindow();
    }
    for (auto& sub : std::vector(view.subviews_)) {
        notifyDidMoveToWindow(*sub);
    }
}

std::shared_ptr<View> View::window() const {
    for (const View* v = this; v; v = v->superview_) {
        // The nearest window among this view and its ancestors is returned. weak_from_this gives
        // it a shared pointer.
        if (v->isWindow()) {
            return std::static_pointer_cast<View>(
                std::const_pointer_cast<Responder>(v->weak_from_this().lock()));
        }
    }
    return nullptr;
}

// --- appearance

void View::setHidden(bool hidden) {
    if (layer_->hidden == hidden) {
        return;
    }
    layer_->hidden = hidden;
    DisplayTracker::markDirty();
    // Only a real change reaches the parent. The early return above filters out repeated values.
    if (auto parent = superview_) {
        parent->subviewVisibilityDidChange(*this);
    }
}

// --- layout

void View::setNeedsLayout() {
    needsLayout_ = true;
    DisplayTracker::markDirty();
    // A pass is scheduled only inside a window. Otherwise the flag stays set until layoutIfNeeded
    // runs.
    if (auto w = window()) {
        w->scheduleLayoutPass();
    }
}

void View::layoutIfNeeded() {
    auto keep = sharedView();
    if (needsLayout_) {
        // The flag is cleared before layoutSubviews runs, so a setNeedsLayout made during layout
        // is kept for a later pass.
        needsLayout_ = false;
        // The owning controller hears of the pass before and after the view's own layout.
        auto owner = owner_.lock();
        if (owner) {
            owner->ownedViewWillLayoutSubviews();
        }
        layoutSubviews();
        if (owner) {
            owner->ownedViewDidLayoutSubviews();
        }
    }
    // Every subview is visited, even when this view had nothing to lay out.
    for (auto& sub : std::vector(subviews_)) {
        sub->layoutIfNeeded();
    }
}

void View::sizeToFit() {
    // The current bounds size is offered, and the frame's origin is kept.
    Size size = sizeThatFits(bounds_.size);
    Rect f = frame();
    setFrame({f.origin, size});
}

// --- hit testing

std::shared_ptr<View> View::hitTest(Point point, const Event* event) {
    // Hidden views, views with interaction disabled and views with alpha below 0.01 hide their
    // whole subtree from hits.
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01) {
        return nullptr;
    }
    if (!pointInside(point, event)) {
        return nullptr;
    }
    // The frontmost subview is asked first. The point is converted into each subview's bounds
    // coordinates before the call.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        auto sub = *it;
        if (auto hit = sub->hitTest(sub->pointFromSuperview(point), event)) {
            return hit;
        }
    }
    return sharedView();
}

// --- coordinates

Point View::pointToSuperview(Point point) const {
    // Worked example: bounds are (0,100,100,40), so the bounds centre is (50,120), and center is
    // (60,30). The point (0,100) becomes (-50,-20) and then (10,10).
    Point bc = boundsCenter(bounds_);
    Point local{point.x - bc.x, point.y - bc.y};
    Point moved = transform_.isIdentity() ? local : transform_.apply(local);
    return {moved.x + center_.x, moved.y + center_.y};
}

Point View::pointFromSuperview(Point point) const {
    Point local{point.x - center_.x, point.y - center_.y};
    if (!transform_.isIdentity()) {
        // With a transform that cannot be inverted, the point passes through untransformed.
        if (auto inverse = transform_.inverted()) {
            local = inverse->apply(local);
        }
    }
    Point bc = boundsCenter(bounds_);
    return {local.x + bc.x, local.y + bc.y};
}

Point View::toRoot(Point point, const View** root) const {
    const View* v = this;
    while (v->superview_) {
        point = v->pointToSuperview(point);
        v = v->superview_;
    }
    *root = v;
    return point;
}

Point View::fromRoot(Point point, const View* root) const {
    // Collect the chain from the root down to this view, then map downwards.
    std::vector<const View*> chain;
    // If root is not an ancestor, the chain runs to the top of this view's tree.
    for (const View* v = this; v && v != root; v = v->superview_) {
        chain.push_back(v);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        point = (*it)->pointFromSuperview(point);
    }
    return point;
}

Point View::convertPointTo(Point point, const View* view) const {
    const View* root = nullptr;
    Point p = toRoot(point, &root);
    // A null view gives coordinates in this view's root.
    if (!view) {
        return p;
    }
    const View* otherRoot = nullptr;
    view->toRoot({}, &otherRoot);
    if (otherRoot != root) {
        // Separate trees meet in screen space: through each root's own frame.
        p = otherRoot->pointFromSuperview(root->pointToSuperview(p));
    }
    return view->fromRoot(p, otherRoot);
}

Point View::convertPointFrom(Point point, const View* view) const {
    if (!view) {
        const View* root = nullptr;
        toRoot({}, &root);
        return fromRoot(point, root);
    }
    return view->convertPointTo(point, this);
}

Rect View::convertRectTo(const Rect& rect, const View* view) const {
    Rect r = rect.standardized();
    // The bounding box of the four mapped corners is returned, so a rotated rectangle comes back
    // as the upright box around it.
    return boundingBox(
        {convertPointTo({r.minX(), r.minY()}, view), convertPointTo({r.maxX(), r.minY()}, view),
         convertPointTo({r.minX(), r.maxY()}, view), convertPointTo({r.maxX(), r.maxY()}, view)});
}

Rect View::convertRectFrom(const Rect& rect, const View* view) const {
    Rect r = rect.standardized();
    return boundingBox(
        {convertPointFrom({r.minX(), r.minY()}, view), convertPointFrom({r.maxX(), r.minY()}, view),
         convertPointFrom({r.minX(), r.maxY()}, view), convertPointFrom({r.maxX(), r.maxY()}, view)});
}

// --- touches

Point Touch::locationIn(const View* view) const {
    auto w = window();
    // The stored location is in the coordinates of the touch's window. A null view returns it
    // unchanged.
    return view ? view->convertPointFrom(location_, w.get()) : location_;
}

Point Touch::previousLocationIn(const View* view) const {
    auto w = window();
    return view ? view->convertPointFrom(previous_, w.get()) : previous_;
}

// --- editing

bool View::endEditing(bool force) {
    auto first = std::dynamic_pointer_cast<View>(currentFirstResponder());
    // Having no first responder, or one outside this subtree, counts as success.
    if (!first || !first->isDescendantOf(this)) {
        return true;
    }
    if (first->resignFirstResponder()) {
        return true;
    }
    if (!force) {
        return false;
    }
    // Forced: the responder's refusal is overridden.
    first->forceResignFirstResponder();
    return true;
}

Responder* View::nextResponder() const {
    // The owning controller comes before the superview in the responder chain.
    if (auto owner = owner_.lock()) {
        return owner.get();
    }
    return superview_;
}

}  // namespace ui
