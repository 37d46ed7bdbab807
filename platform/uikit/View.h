#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/render/AffineTransform.h"
#include "platform/render/Canvas.h"
#include "platform/render/Color.h"
#include "platform/render/Geometry.h"
#include "platform/uikit/AnimationOptions.h"
#include "platform/uikit/DisplayTracker.h"
#include "platform/uikit/Layer.h"
#include "platform/uikit/Responder.h"

namespace ui {

class GestureRecognizer;

// A rectangle of the screen with subviews, held by std::shared_ptr (make it with std::make_shared).
// The view holds its subviews strongly; the link up to its superview owns nothing and is cleared
// when the superview lets go of it or is destroyed, so subviews may be added in a constructor.
//
// Geometry: the centre (in the superview's coordinates), the bounds (its own coordinates; a moved
// bounds origin scrolls the content) and the transform (about the centre) are what is stored; the
// frame is derived from them.
//
// Extension points for subclasses: layoutSubviews, sizeThatFits, intrinsicContentSize, draw,
// hitTest / pointInside, the touch methods of Responder, and the move hooks (superview, window).
class View : public Responder {
  public:
    static constexpr double noIntrinsicMetric = -1;

    View();
    explicit View(const Rect& frame);
    ~View() override;

    // --- geometry
    // With a transform, the bounding box of the transformed bounds; setting it with a transform
    // keeps the transform and sets centre and size.
    Rect frame() const;
    void setFrame(const Rect& frame);
    const Rect& bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point center) {
        center_ = center;
        DisplayTracker::markDirty();
    }
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& transform) {
        transform_ = transform;
        DisplayTracker::markDirty();
    }

    // --- hierarchy
    // Empty while the superview is still being constructed.
    std::shared_ptr<View> superview() const;
    View* superviewPointer() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Adding a view that already has a superview moves it; adding it again brings it to the front.
    void addSubview(std::shared_ptr<View> view);
    // An index past the end appends.
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    // A sibling that is not a subview of this view appends (below: inserts at the back).
    void insertSubviewBelow(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    // True for the view itself too.
    bool isDescendantOf(const View* view) const;

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The view itself or the first descendant with the tag, depth first.
    std::shared_ptr<View> viewWithTag(int tag);

    // --- appearance
    bool isHidden() const { return layer_->hidden; }
    void setHidden(bool hidden);
    double alpha() const { return layer_->opacity; }
    void setAlpha(double alpha) {
        layer_->opacity = alpha;
        DisplayTracker::markDirty();
    }
    const Color& backgroundColor() const { return layer_->backgroundColor; }
    void setBackgroundColor(const Color& color) {
        layer_->backgroundColor = color;
        DisplayTracker::markDirty();
    }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    // The view's clipping is its layer's.
    bool clipsToBounds() const { return layer_->masksToBounds; }
    void setClipsToBounds(bool clips) { layer_->masksToBounds = clips; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    Color tintColor() const;
    void setTintColor(std::optional<Color> color) { tintColor_ = std::move(color); }

    Layer& layer() const { return *layer_; }
    const std::shared_ptr<Layer>& layerPtr() const { return layer_; }

    // --- layout
    // Marks the view for a layout pass: on the window's next pass, or at `layoutIfNeeded`.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view (when marked) and then its subtree.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    // The default answers the current size.
    virtual Size sizeThatFits(Size size) const { return bounds_.size; }
    // Sets the size to sizeThatFits(current size), keeping the frame's origin.
    void sizeToFit();
    // noIntrinsicMetric for a dimension the content does not decide.
    virtual Size intrinsicContentSize() const { return {noIntrinsicMetric, noIntrinsicMetric}; }

    // --- drawing
    // Drawing happens only when a picture is asked for; the flag records that one is due.
    // Also tells a host that the screen changed (DisplayTracker).
    void setNeedsDisplay() {
        needsDisplay_ = true;
        DisplayTracker::markDirty();
    }
    bool needsDisplay() const { return needsDisplay_; }
    void clearNeedsDisplay() { needsDisplay_ = false; }
    // The view's own content in its bounds coordinates, over the background and under the
    // subviews and border. `dirty` is the part asked for.
    virtual void draw(Canvas& canvas, const Rect& dirty) {}

    // --- hit testing
    // The deepest visible, interactive view under the point (in this view's coordinates), front
    // subviews first; none when the point is outside or the view takes no touches.
    virtual std::shared_ptr<View> hitTest(Point point, const Event* event);
    virtual bool pointInside(Point point, const Event* event) const { return bounds_.contains(point); }

    // --- coordinates; a null view means the window (the root of the tree)
    Point convertPointTo(Point point, const View* view) const;
    Point convertPointFrom(Point point, const View* view) const;
    Rect convertRectTo(const Rect& rect, const View* view) const;
    Rect convertRectFrom(const Rect& rect, const View* view) const;
    // One step between this view's bounds and its superview's coordinates.
    Point pointToSuperview(Point point) const;
    Point pointFromSuperview(Point point) const;

    // --- gestures (GestureRecognizer.cpp): recognisers see the touches of this view and of its
    // subviews before the views do.
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
    // Asked before a recogniser of this view begins; false makes it fail.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }

    // --- animation (ViewAnimation.cpp). The animations block sets final values at once; the
    // completion runs on the main run loop after delay + duration with true. Without animations
    // (performWithoutAnimation, or turned off) the completion still comes on the run loop, at once.
    static void animate(double duration, double delay, AnimationOptions options,
                        const std::function<void()>& animations, std::function<void(bool)> completion = {});
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool)> completion = {});
    static void animateWithSpring(double duration, double delay, double dampingRatio, double velocity,
                                  AnimationOptions options, const std::function<void()>& animations,
                                  std::function<void(bool)> completion = {});
    static void performWithoutAnimation(const std::function<void()>& actions);
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);
    // The duration of the animation block being run, 0 outside one (or with animations off).
    static double inheritedAnimationDuration();

    // --- editing
    // Resigns the first responder when it is this view or inside it. `force` resigns even a
    // responder that refuses. True when no responder inside is left first.
    bool endEditing(bool force);

    // --- window and moves
    // The window is the root marked by isWindow(); null while the view is not in one.
    virtual bool isWindow() const { return false; }
    std::shared_ptr<View> window() const;
    virtual void willMoveToSuperview(View* newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(View* newWindow) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View& subview) {}
    virtual void willRemoveSubview(View& subview) {}
    // A subview was hidden or shown (stack views close the gap).
    virtual void subviewVisibilityDidChange(View& subview) {}

    // --- responder chain: the owning controller when one is set, else the superview
    Responder* nextResponder() const override;
    void setOwningResponder(std::weak_ptr<Responder> owner) { owner_ = std::move(owner); }
    std::shared_ptr<Responder> owningResponder() const { return owner_.lock(); }

    // Empty while the view is being constructed.
    std::shared_ptr<View> sharedView() { return std::static_pointer_cast<View>(weak_from_this().lock()); }

  protected:
    // For subclasses whose layer is of another kind (a gradient, a shape).
    View(const Rect& frame, std::shared_ptr<Layer> layer);
    // A window asks for a layout pass of its tree; the default (no window) does nothing.
    virtual void scheduleLayoutPass() {}

  private:
    void attach(std::shared_ptr<View> view, std::size_t index);
    void detachFromSuperview(View* newSuperview);
    static void notifyWillMoveToWindow(View& view, View* window);
    static void notifyDidMoveToWindow(View& view);
    // Map a point up to the top of the tree; `root` receives the top view.
    Point toRoot(Point point, const View** root) const;
    Point fromRoot(Point point, const View* root) const;

    Point center_;
    Rect bounds_;
    AffineTransform transform_;
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::shared_ptr<Layer> layer_;
    std::weak_ptr<Responder> owner_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::optional<Color> tintColor_;
    int tag_ = 0;
    bool userInteractionEnabled_ = true;
    ContentMode contentMode_ = ContentMode::scaleToFill;
    bool needsLayout_ = true;
    bool needsDisplay_ = true;
};

}  // namespace ui
