/*
 * Scrolls content by moving the view's bounds origin, which is the content offset; every offset
 * change goes through applyContentOffset, which notifies the subclass hook and then the delegate.
 * The touch handlers follow one finger and sample its window positions. Once the finger passes the
 * slop distance it becomes a drag that rubber-bands the offset. On lift, endDrag turns the
 * finger's velocity into a resting offset, which the delegate may see, and then starts a
 * deceleration. At most one Motion runs at a time, stepped by a repeating run-loop timer until its
 * duration elapses. A refresh control, tracked through the subview hooks, adds top inset while
 * refreshing, and zoom scales the delegate's view and resizes the content to match.
 */
#include "platform/uikit/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/RefreshControl.h"

namespace ui {

namespace {

// Each step positions from elapsed time rather than step count, so a late timer shortens nothing.
constexpr double frameInterval = 1.0 / 60;
// How far back the lift velocity looks.
constexpr double velocityWindow = 0.1;

// Quadratic ease-out: t = 0.5 gives 0.75, and the speed falls linearly to zero at t = 1, as under
// constant deceleration.
double easeOut(double t) {
    double u = 1 - t;
    return 1 - u * u;
}

}  // namespace

ScrollView::ScrollView() : ScrollView(Rect{}) {}

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
}

// The timer closures hold only weak pointers; invalidating here ends them instead of leaving them
// scheduled.
ScrollView::~ScrollView() {
    if (motion_ && motion_->timer) {
        motion_->timer->invalidate();
    }
    if (zoomTimer_) {
        zoomTimer_->invalidate();
    }
}

// --- content

void ScrollView::setContentOffset(Point offset) {
    // Without this, the running motion's next step would overwrite the offset just set.
    stopMotion();
    applyContentOffset(offset);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    stopMotion();
    // Nothing to animate, but the end-of-animation callback still comes so a caller waiting on it
    // goes on.
    if (offset == contentOffset()) {
        if (auto d = delegate()) {
            d->scrollViewDidEndScrollingAnimation(*this);
        }
        return;
    }
    startMotion(MotionKind::animation, offset, animationDuration);
}

void ScrollView::applyContentOffset(Point offset) {
    if (offset == contentOffset()) {
        return;
    }
    // Holds the view alive while the subclass hook and delegate run, as they may remove it.
    auto keep = sharedView();
    setBounds({offset, bounds().size});
    contentOffsetDidChange();
    // The refresh pull counts only for finger-driven movement, not for decelerations or set
    // offsets.
    if (dragging_) {
        checkRefreshPull();
    }
    if (auto d = delegate()) {
        d->scrollViewDidScroll(*this);
    }
}

void ScrollView::setContentSize(Size size) {
    if (contentSize_ == size) {
        return;
    }
    contentSize_ = size;
    setNeedsLayout();
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    contentInset_ = inset;
    setNeedsLayout();
}

// refreshInset_ is RefreshControl::height while refreshing and 0 otherwise.
EdgeInsets ScrollView::adjustedContentInset() const {
    EdgeInsets inset = contentInset_;
    inset.top += refreshInset_;
    return inset;
}

Point ScrollView::minimumContentOffset() const {
    EdgeInsets inset = adjustedContentInset();
    return {-inset.left, -inset.top};
}

// Example: content height 1000 in a 400 high view, no insets, gives max y 600; content height 300
// gives -100, raised to the minimum 0.
Point ScrollView::maximumContentOffset() const {
    EdgeInsets inset = adjustedContentInset();
    Point min = minimumContentOffset();
    return {std::max(min.x, contentSize_.width + inset.right - bounds().width()),
            std::max(min.y, contentSize_.height + inset.bottom - bounds().height())};
}

Point ScrollView::clampedContentOffset(Point offset) const {
    Point min = minimumContentOffset();
    Point max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

// The far edges are checked first, so a rectangle larger than the view ends with its near edge
// shown. Example: view at y 0 and 400 high, rect y 500 to 600, gives offset y 200.
void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Point offset = contentOffset();
    const Rect& b = bounds();
    if (rect.maxX() > b.maxX()) {
        offset.x = rect.maxX() - b.width();
    }
    if (rect.minX() < offset.x) {
        offset.x = rect.minX();
    }
    if (rect.maxY() > b.maxY()) {
        offset.y = rect.maxY() - b.height();
    }
    if (rect.minY() < offset.y) {
        offset.y = rect.minY();
    }
    setContentOffset(clampedContentOffset(offset), animated);
}

// --- motion on the run loop

void ScrollView::startMotion(MotionKind kind, Point to, double duration) {
    // Only one motion at a time: the previous one's timer is invalidated before the new one
    // records its start.
    stopMotion();
    motion_ =
        std::make_unique<Motion>(Motion{kind, contentOffset(), to, RunLoop::main().now(), duration, nullptr});
    std::weak_ptr<Responder> weak = weak_from_this();
    motion_->timer = RunLoop::main().schedule(frameInterval, weak, true, [weak](Timer&) {
        if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) {
            self->stepMotion();
        }
    });
}

void ScrollView::stepMotion() {
    if (!motion_) {
        return;
    }
    // Example: duration 0.3 s and 0.15 s elapsed give t 0.5 and k 0.75, so a move from 0 to 100
    // stands at 75.
    double t = (RunLoop::main().now() - motion_->start) / motion_->duration;
    if (t >= 1) {
        // Kind and target are copied and motion_ cleared before the final offset and callbacks, so
        // isDecelerating is false there and a delegate may start another motion.
        MotionKind kind = motion_->kind;
        Point to = motion_->to;
        motion_->timer->invalidate();
        motion_.reset();
        applyContentOffset(to);
        if (auto d = delegate()) {
            if (kind == MotionKind::deceleration) {
                d->scrollViewDidEndDecelerating(*this);
            } else {
                d->scrollViewDidEndScrollingAnimation(*this);
            }
        }
        return;
    }
    double k = easeOut(t);
    const Point& a = motion_->from;
    const Point& b = motion_->to;
    applyContentOffset({a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k});
}

void ScrollView::stopMotion() {
    if (motion_) {
        motion_->timer->invalidate();
        motion_.reset();
    }
}

// --- touches

bool ScrollView::canScrollHorizontally() const {
    // Example: content 320 wide in a 320 wide view with no insets cannot scroll horizontally
    // unless alwaysBounceHorizontal is set.
    EdgeInsets inset = adjustedContentInset();
    return alwaysBounceHorizontal_ || contentSize_.width + inset.left + inset.right > bounds().width();
}

bool ScrollView::canScrollVertically() const {
    EdgeInsets inset = adjustedContentInset();
    return alwaysBounceVertical_ || contentSize_.height + inset.top + inset.bottom > bounds().height();
}

void ScrollView::touchesBegan(const TouchSet& touches, const Event* event) {
    if (touches.empty() || !touch_.expired()) {
        return;  // one finger at a time
    }
    auto& touch = touches.front();
    // Only the first touch of the set is followed.
    touch_ = touch;
    touchStart_ = touch->locationInWindow();
    samples_.assign(1, Sample{touch->timestamp(), touchStart_});
    // A touch that stops a moving list must not count as a tap when it lifts.
    touchStoppedMotion_ = motion_ != nullptr;
    stopMotion();
    // Later moves are measured from this offset and start point, so the drag is absolute rather
    // than summed step by step.
    offsetAtTouchStart_ = contentOffset();
    tracking_ = true;
    dragging_ = false;
    trackingDidBegin(touch->locationIn(this));
}

void ScrollView::touchesMoved(const TouchSet& touches, const Event* event) {
    auto touch = touch_.lock();
    if (!touch || std::find(touches.begin(), touches.end(), touch) == touches.end()) {
        return;
    }
    Point p = touch->locationInWindow();
    samples_.push_back({touch->timestamp(), p});
    // The front sample is dropped only when the next one is also outside the window, so one sample
    // at or before the window's start stays as a reference. Example: samples at 0, 0.05 and 0.12
    // with the touch at 0.16 drop only the one at 0.
    while (samples_.size() > 2 && samples_[1].time <= touch->timestamp() - velocityWindow) {
        samples_.pop_front();
    }
    double dx = p.x - touchStart_.x;
    double dy = p.y - touchStart_.y;
    // A drag begins only when movement along a scrollable axis reaches dragSlop; until then the
    // touch may still be a tap for the subview.
    if (!dragging_) {
        bool along = (canScrollHorizontally() && std::abs(dx) >= dragSlop) ||
                     (canScrollVertically() && std::abs(dy) >= dragSlop);
        if (!scrollEnabled_ || !along) {
            return;
        }
        beginDrag();
    }
    // A finger moving down (positive dy) lowers the offset so the content follows it; an axis that
    // cannot scroll keeps its start offset.
    Point proposed = offsetAtTouchStart_;
    if (canScrollHorizontally()) {
        proposed.x -= dx;
    }
    if (canScrollVertically()) {
        proposed.y -= dy;
    }
    applyContentOffset(rubberBanded(proposed));
}

void ScrollView::beginDrag() {
    auto keep = sharedView();
    dragging_ = true;
    // Each drag may fire the refresh control once.
    refreshFiredThisDrag_ = false;
    trackingDidCancel();
    takeTouchFromSubview();
    if (auto d = delegate()) {
        d->scrollViewWillBeginDragging(*this);
    }
}

void ScrollView::takeTouchFromSubview() {
    auto touch = touch_.lock();
    if (!touch) {
        return;
    }
    // The finger began on this view or inside it; the subview may have left since (a list's cell
    // let go by a reload). It may pass the cancel back up to us.
    auto view = touch->view();
    if (view && view.get() != this) {
        // The flag makes our own touchesCancelled ignore a cancel the subview passes back up,
        // which would otherwise end our drag.
        cancellingSubviewTouch_ = true;
        view->touchesCancelled({touch}, nullptr);
        cancellingSubviewTouch_ = false;
        touch->setView(sharedView());
    }
}

Point ScrollView::rubberBanded(Point proposed) const {
    Point min = minimumContentOffset();
    Point max = maximumContentOffset();
    auto band = [this](double v, double lo, double hi) {
        if (!bounces_) {
            return std::clamp(v, lo, hi);
        }
        // Past an edge the content follows the finger at half speed.
        if (v < lo) {
            return lo - (lo - v) / 2;
        }
        if (v > hi) {
            return hi + (v - hi) / 2;
        }
        return v;
    };
    return {band(proposed.x, min.x, max.x), band(proposed.y, min.y, max.y)};
}

Point ScrollView::fingerVelocity(double now) const {
    if (samples_.empty()) {
        return {};
    }
    const Sample& last = samples_.back();
    const Sample* ref = &samples_.front();
    for (const auto& s : samples_) {
        // The reference is the last sample at least half the window (0.05 s) old. Example: y 100
        // at 0.00 and y 70 at 0.05 give -600 points per second.
        if (s.time <= now - velocityWindow / 2) {
            ref = &s;
        }
    }
    if (ref == &last) {
        return {};
    }
    double dt = last.time - ref->time;
    if (dt <= 0) {
        return {};
    }
    return {(last.point.x - ref->point.x) / dt, (last.point.y - ref->point.y) / dt};
}

Point ScrollView::restingOffset(Point velocity) const {
    Point offset = contentOffset();
    if (pagingEnabled_) {
        // Example: page width 320 and offset 400 (1.25 pages) rest at 640 with a velocity of 500
        // and at 320 with none.
        auto page = [](double at, double v, double size, double lo, double hi) {
            if (size <= 0) {
                return at;
            }
            double position = at / size;
            double index = v > pagingVelocity    ? std::ceil(position)
                           : v < -pagingVelocity ? std::floor(position)
                                                 : std::round(position);
            return std::clamp(index * size, lo, hi);
        };
        Point min = minimumContentOffset();
        Point max = maximumContentOffset();
        return {page(offset.x, velocity.x, bounds().width(), min.x, max.x),
                page(offset.y, velocity.y, bounds().height(), min.y, max.y)};
    }
    // The distance a speed runs out in at the deceleration rate (per millisecond).
    double reach = decelerationRate_ / (1 - decelerationRate_) / 1000;
    return clampedContentOffset({offset.x + velocity.x * reach, offset.y + velocity.y * reach});
}

void ScrollView::touchesEnded(const TouchSet& touches, const Event* event) {
    auto touch = touch_.lock();
    if (!touch || std::find(touches.begin(), touches.end(), touch) == touches.end()) {
        return;
    }
    auto keep = sharedView();
    // The lift position counts as the last sample of the velocity.
    samples_.push_back({touch->timestamp(), touch->locationInWindow()});
    Point finger = fingerVelocity(touch->timestamp());
    // Cleared before the callbacks so a new finger can begin from within them.
    touch_.reset();
    tracking_ = false;
    if (dragging_) {
        // The finger's velocity is negated into the content's direction and zeroed on axes that
        // cannot scroll.
        endDrag({canScrollHorizontally() ? -finger.x : 0, canScrollVertically() ? -finger.y : 0});
    } else if (!touchStoppedMotion_) {
        trackingDidEndWithTap(touch->locationIn(this));
    } else {
        trackingDidCancel();
        // A finger that stopped a moving list lets it settle inside its range.
        Point rest = clampedContentOffset(contentOffset());
        if (rest != contentOffset()) {
            startMotion(MotionKind::deceleration, rest, animationDuration);
        }
    }
}

void ScrollView::touchesCancelled(const TouchSet& touches, const Event* event) {
    if (cancellingSubviewTouch_) {
        return;
    }
    auto touch = touch_.lock();
    if (!touch || std::find(touches.begin(), touches.end(), touch) == touches.end()) {
        return;
    }
    auto keep = sharedView();
    touch_.reset();
    tracking_ = false;
    if (dragging_) {
        // A cancelled drag has no speed, so it settles at the nearest page or the clamped current
        // offset.
        endDrag({});
    } else {
        trackingDidCancel();
    }
}

void ScrollView::endDrag(Point velocity) {
    Point target = restingOffset(velocity);
    if (auto d = delegate()) {
        d->scrollViewWillEndDragging(*this, velocity, target);
    }
    // Clamped again after the delegate has seen it, so the target it ends with stays inside the
    // range.
    target = clampedContentOffset(target);
    bool decelerate = target != contentOffset();
    // Cleared before did-end-dragging, so the delegate sees the drag as over.
    dragging_ = false;
    if (auto d = delegate()) {
        d->scrollViewDidEndDragging(*this, decelerate);
    }
    if (!decelerate || motion_) {
        return;  // the delegate may have started an animation of its own
    }
    if (auto d = delegate()) {
        d->scrollViewWillBeginDecelerating(*this);
    }
    // Constant deceleration from the lift speed covers the distance in 2 d / v.
    Point from = contentOffset();
    double distance = std::hypot(target.x - from.x, target.y - from.y);
    double speed = std::hypot(velocity.x, velocity.y);
    // Example: 300 points at 1000 points per second take 0.6 s, kept between 0.15 and 2.5; speeds
    // of 1 or less use animationDuration.
    double duration = speed > 1 ? std::clamp(2 * distance / speed, 0.15, 2.5) : animationDuration;
    startMotion(MotionKind::deceleration, target, duration);
}

// --- refresh control

void ScrollView::setRefreshControl(const std::shared_ptr<RefreshControl>& control) {
    auto current = refreshControl_.lock();
    if (current == control) {
        return;
    }
    // Removal and insertion run through willRemoveSubview and didAddSubview, which keep
    // refreshControl_ and the inset up to date.
    if (current) {
        current->removeFromSuperview();
    }
    if (control) {
        insertSubview(control, 0);
    }
}

void ScrollView::didAddSubview(View& subview) {
    // A refresh control added by any route replaces the current one.
    if (auto control = std::dynamic_pointer_cast<RefreshControl>(subview.sharedView())) {
        if (auto current = refreshControl_.lock(); current && current != control) {
            current->removeFromSuperview();
        }
        refreshControl_ = control;
        refreshControlDidChangeState();
    }
}

void ScrollView::willRemoveSubview(View& subview) {
    if (refreshControl_.lock().get() == &subview) {
        refreshControl_.reset();
        refreshInset_ = 0;
    }
}

void ScrollView::refreshControlDidChangeState() {
    auto control = refreshControl_.lock();
    // While refreshing, the minimum offset rises by the control's height, so the list stays open
    // above its top.
    double wanted = control && control->isRefreshing() ? RefreshControl::height : 0;
    if (wanted == refreshInset_) {
        return;
    }
    refreshInset_ = wanted;
    setNeedsLayout();
    // Ending: a list held open above its top goes back to it, also from a deceleration heading there.
    if (!dragging_ && contentOffset().y < minimumContentOffset().y) {
        stopMotion();
        applyContentOffset(clampedContentOffset(contentOffset()));
    }
}

void ScrollView::checkRefreshPull() {
    auto control = refreshControl_.lock();
    if (!control || refreshFiredThisDrag_ || control->isRefreshing() || !control->isEnabled()) {
        return;
    }
    // Measured against the plain content inset only. Example: top inset 0 and offset y -80 give a
    // pull of 80.
    double pulled = -(contentOffset().y + contentInset_.top);
    if (pulled >= RefreshControl::pullDistance) {
        refreshFiredThisDrag_ = true;
        control->pulled();
    }
}

void ScrollView::layoutSubviews() {
    if (auto control = refreshControl_.lock()) {
        // In content coordinates just above the inset top, so the control shows only when the
        // content is pulled down.
        control->setFrame(
            {0, -contentInset_.top - RefreshControl::height, bounds().width(), RefreshControl::height});
    }
}

// --- zoom

void ScrollView::setZoomScale(double scale, bool animated) {
    applyZoom(scale, animated);
}

void ScrollView::applyZoom(double scale, bool animated) {
    auto d = delegate();
    auto view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!view) {
        return;
    }
    // The upper bound is never below the minimum, so inverted limits give the minimum.
    scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    // The point of the zoomed view at the centre of this view stays there.
    Point mid = bounds().center();
    // The view's centre in unscaled content coordinates, using the old scale. Example: a 320 by
    // 480 view at offset 0 and scale 1 gives (160, 240); at scale 2 the offset becomes (160, 240).
    Point anchor{mid.x / zoomScale_, mid.y / zoomScale_};
    zoomScale_ = scale;
    Size size = view->bounds().size;
    view->setTransform(AffineTransform::scaling(scale, scale));
    // The zoomed view sits at the content's top left with its scaled size, which also becomes the
    // content size.
    view->setCenter({size.width * scale / 2, size.height * scale / 2});
    contentSize_ = {size.width * scale, size.height * scale};
    setNeedsLayout();
    stopMotion();
    applyContentOffset(clampedContentOffset(
        {anchor.x * scale - bounds().width() / 2, anchor.y * scale - bounds().height() / 2}));
    zooming_ = animated;
    d->scrollViewDidZoom(*this);
    if (!animated) {
        return;
    }
    // A newer animated zoom replaces the pending timer, so only one did-end-zooming follows.
    if (zoomTimer_) {
        zoomTimer_->invalidate();
    }
    std::weak_ptr<Responder> weak = weak_from_this();
    zoomTimer_ = RunLoop::main().schedule(animationDuration, weak, false, [weak](Timer&) {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        if (!self) {
            return;
        }
        self->zooming_ = false;
        self->zoomTimer_.reset();
        if (auto delegate = self->delegate()) {
            delegate->scrollViewDidEndZooming(*self, delegate->viewForZoomingInScrollView(*self),
                                              self->zoomScale_);
        }
    });
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
    auto d = delegate();
    // An empty rectangle returns here, before its width or height could divide.
    if (!d || !d->viewForZoomingInScrollView(*this) || rect.isEmpty()) {
        return;
    }
    // The scale that fits the whole rectangle. Example: a 320 by 480 view and a 160 by 160
    // rectangle give min(2, 3) = 2.
    double scale = std::min(bounds().width() / rect.width(), bounds().height() / rect.height());
    applyZoom(scale, animated);
    Point mid = rect.center();
    // Uses zoomScale_ as clamped by applyZoom, so the rectangle's centre is placed at the scale
    // actually applied.
    applyContentOffset(clampedContentOffset(
        {mid.x * zoomScale_ - bounds().width() / 2, mid.y * zoomScale_ - bounds().height() / 2}));
}

}  // namespace ui
