#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/render/Geometry.h"
#include "platform/uikit/Event.h"
#include "platform/uikit/GestureRecognizerDelegate.h"

namespace ui {

class View;

enum class GestureRecognizerState { possible, began, changed, ended, cancelled, failed, recognized = ended };

// Turns the touches of its view (and of the view's subviews) into one gesture. The window hands
// every touch to the recognisers on the hit view and its ancestors before the views; the first
// recogniser to recognise wins, the others in the possible state fail unless a delegate lets them
// recognise together. A recogniser that must wait for another to fail holds its recognition until
// that one fails, and fails itself when that one recognises. With `cancelsTouchesInView` (the
// default) the views get their touches cancelled once it recognises.
//
// Subclasses read the touches in the four touch methods and move the state with `setState`; the
// actions run on began, changed, ended (recognised) and cancelled.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
  public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    // The action runs only while the target lives.
    GestureRecognizer(std::weak_ptr<const void> target, Action action);
    explicit GestureRecognizer(Action action);
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    void addTarget(std::weak_ptr<const void> target, Action action);
    void addAction(Action action);
    // A null target removes every action.
    void removeTarget(const void* target);

    GestureRecognizerState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    // Disabling a recogniser in the middle of a gesture cancels (or fails) it.
    void setEnabled(bool enabled);
    // Null while not attached (View::addGestureRecognizer attaches).
    std::shared_ptr<View> view() const;
    View* viewPointer() const { return view_; }

    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }

    // This recogniser recognises only once `other` has failed.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);
    bool requiresToFail(const GestureRecognizer& other) const;

    // The centre of the touches (the last one seen once they have lifted); null view: the window.
    Point locationInView(const View* view) const;
    std::size_t numberOfTouches() const { return touches_.size(); }

    // --- the window's routing calls these; subclasses override the touch methods
    virtual void touchesBegan(const TouchSet& touches, const Event& event) {}
    virtual void touchesMoved(const TouchSet& touches, const Event& event) {}
    virtual void touchesEnded(const TouchSet& touches, const Event& event) {}
    virtual void touchesCancelled(const TouchSet& touches, const Event& event) {}
    // A single tap gives way to a control under the finger (a button's own tap wins over a tap
    // recogniser on a view around it).
    virtual bool yieldsToControls() const { return false; }
    // Still in the possible state after its touches lifted because more are expected (a double
    // tap between its taps).
    virtual bool isAwaitingTouches() const { return false; }
    // Back to possible; the arena calls it once a gesture is over and its touches are gone.
    void resetGesture();
    bool hasPendingRecognition() const { return pending_.has_value(); }

    // Used by the arena.
    void addTouch(const std::shared_ptr<Touch>& touch);
    void removeTouch(const Touch& touch);
    void noteLocation();
    bool tracks(const Touch& touch) const;
    const TouchSet& trackedTouches() const { return touches_; }
    // The required recogniser failed: recognise now what was held.
    void releasePendingRecognition();
    // Another recogniser won.
    void failByArena();

  protected:
    void setState(GestureRecognizerState state);
    // Subclasses clear their own gesture state here.
    virtual void reset() {}

  private:
    friend class View;
    struct Target {
        std::weak_ptr<const void> target;
        bool hasTarget;
        const void* key;
        Action action;
    };

    void enter(GestureRecognizerState state);
    void fail();
    void fireActions();

    std::vector<Target> targets_;
    GestureRecognizerState state_ = GestureRecognizerState::possible;
    std::optional<GestureRecognizerState> pending_;
    bool pendingEnd_ = false;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    View* view_ = nullptr;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
    TouchSet touches_;
    Point lastLocation_;  // window coordinates
};

}  // namespace ui
