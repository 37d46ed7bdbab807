#pragma once

#include <deque>
#include <memory>

#include "platform/foundation/Timer.h"
#include "platform/uikit/ScrollViewDelegate.h"
#include "platform/uikit/View.h"

namespace ui {

class RefreshControl;

// A view whose content is larger than itself: the content offset is the bounds origin, so subviews
// are placed in content coordinates. A finger that moves more than `dragSlop` points becomes a drag:
// the content follows it (rubber-banded past the edges when bouncing) and the touches of the
// subview it began on are cancelled. On lifting, the content decelerates on the run loop towards a
// resting offset inside the scroll range (a page edge when paging); on the virtual clock this is
// exact and repeatable. Zooming scales the delegate's view for zooming by its transform.
//
// Touches reach the scroll view through the responder chain: subviews that do not handle touches
// themselves (labels, images, cells) pass them up; an enabled control keeps its own touches.
class ScrollView : public View {
  public:
    static constexpr double dragSlop = 10;
    // Of an animated change of offset or zoom.
    static constexpr double animationDuration = 0.3;
    // A lift faster than this (points per second) turns the page when paging.
    static constexpr double pagingVelocity = 300;
    // Deceleration rates: the share of the speed kept per millisecond.
    static constexpr double decelerationRateNormal = 0.998;
    static constexpr double decelerationRateFast = 0.99;

    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;

    // --- content
    Point contentOffset() const { return bounds().origin; }
    // As set, not clamped to the scroll range; stops a running animation or deceleration.
    void setContentOffset(Point offset);
    // Animated: moves on the run loop over `animationDuration`, telling did-scroll on each step and
    // did-end-scrolling-animation at the end.
    void setContentOffset(Point offset, bool animated);
    const Size& contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    const EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset);
    // The content inset plus the room a refreshing refresh control keeps open at the top.
    EdgeInsets adjustedContentInset() const;
    // The scroll range: offsets at which the content rests.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    Point clampedContentOffset(Point offset) const;
    // Scrolls as little as needed to show the rectangle (content coordinates).
    void scrollRectToVisible(const Rect& rect, bool animated);

    // --- behaviour
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    // Drags along the axis even when the content is not larger than the view.
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
    // Drags come to rest at multiples of the view's size.
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool paging) { pagingEnabled_ = paging; }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate) { decelerationRate_ = rate; }
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVerticalIndicator_ = shows; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalIndicator_ = shows; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool value) { scrollsToTop_ = value; }

    // --- state
    // A finger is down on the content.
    bool isTracking() const { return tracking_; }
    // The finger has moved far enough to scroll.
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return motion_ && motion_->kind == MotionKind::deceleration; }
    bool isZooming() const { return zooming_; }

    // --- zoom
    double minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(double scale) { minimumZoomScale_ = scale; }
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(double scale) { maximumZoomScale_ = scale; }
    double zoomScale() const { return zoomScale_; }
    // Clamped to the limits; keeps the point at the centre of the view in place. Nothing without a
    // view for zooming. Animated: the values are set at once and did-end-zooming follows after
    // `animationDuration`.
    void setZoomScale(double scale, bool animated = false);
    // Zooms so that the rectangle (in the zooming view's own coordinates) fills the view, centred.
    void zoomToRect(const Rect& rect, bool animated);

    // --- delegate and refresh control
    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // Adds the control as a subview above the content; none removes the current one. Adding a
    // refresh control with addSubview does the same.
    std::shared_ptr<RefreshControl> refreshControl() const { return refreshControl_.lock(); }
    void setRefreshControl(const std::shared_ptr<RefreshControl>& control);

    void layoutSubviews() override;
    void didAddSubview(View& subview) override;
    void willRemoveSubview(View& subview) override;

    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

    // Called by the refresh control when its refreshing state changes.
    void refreshControlDidChangeState();

  protected:
    // After the offset changed and before the delegate hears of it: lists build their rows here.
    virtual void contentOffsetDidChange() {}
    // A finger went down on the content at `point` (content coordinates); lists highlight there.
    virtual void trackingDidBegin(Point point) {}
    // The finger lifted without dragging and without stopping a moving content: a tap.
    virtual void trackingDidEndWithTap(Point point) {}
    // The touch became a drag, or was cancelled.
    virtual void trackingDidCancel() {}
    // Stops an animation or deceleration where it is.
    void stopMotion();
    // The finger stays with the scroll view but leaves the subview it began on (a drag starts, or
    // the subview came to show something else): the subview gets touchesCancelled, and the rest of
    // the finger's way comes here.
    void takeTouchFromSubview();

  private:
    enum class MotionKind { animation, deceleration };
    struct Motion {
        MotionKind kind;
        Point from;
        Point to;
        double start;
        double duration;
        std::shared_ptr<Timer> timer;
    };
    struct Sample {
        double time;
        Point point;
    };

    // Every change of offset goes through here.
    void applyContentOffset(Point offset);
    void startMotion(MotionKind kind, Point to, double duration);
    void stepMotion();
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    Point rubberBanded(Point proposed) const;
    Point fingerVelocity(double now) const;
    Point restingOffset(Point velocity) const;
    void beginDrag();
    void endDrag(Point velocity);
    void checkRefreshPull();
    void applyZoom(double scale, bool animated);

    Size contentSize_;
    EdgeInsets contentInset_;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool pagingEnabled_ = false;
    double decelerationRate_ = decelerationRateNormal;
    bool showsVerticalIndicator_ = true;
    bool showsHorizontalIndicator_ = true;
    bool scrollsToTop_ = true;

    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::weak_ptr<RefreshControl> refreshControl_;
    double refreshInset_ = 0;
    bool refreshFiredThisDrag_ = false;

    // The one finger being followed.
    std::weak_ptr<Touch> touch_;
    Point touchStart_;  // window coordinates
    Point offsetAtTouchStart_;
    std::deque<Sample> samples_;
    bool tracking_ = false;
    bool dragging_ = false;
    bool touchStoppedMotion_ = false;
    bool cancellingSubviewTouch_ = false;

    std::unique_ptr<Motion> motion_;

    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;
    double zoomScale_ = 1;
    bool zooming_ = false;
    std::shared_ptr<Timer> zoomTimer_;
};

}  // namespace ui
