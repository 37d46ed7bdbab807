/*
 * Base for on-screen view trees. It routes each touch through the shared gesture arena and then to
 * the view the touch is bound to. It builds single-touch events for the host or tests and sends
 * them through the application object, which hands them back to sendEvent. It also coalesces
 * layout requests into one queued pass, tracked by a weak token.
 */
#include "platform/uikit/WindowBase.h"

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/GestureArena.h"

namespace ui {

WindowBase::WindowBase(const Rect& frame) : View(frame) {}

void WindowBase::sendEvent(const Event& event) {
    // Holds the window while views and recognisers run, which may release it.
    auto keep = sharedView();
    DisplayTracker::markDirty();
    auto& arena = GestureArena::shared();
    for (auto& touch : event.allTouches()) {
        if (touch->phase() == TouchPhase::began) {
            // A touch that already has a view keeps it; only an unbound begin is hit-tested.
            if (!touch->view()) {
                auto hit = hitTest(touch->locationInWindow(), &event);
                touch->setView(hit ? hit : keep);
            }
            // The arena learns of a new touch before any delivery.
            arena.touchBegan(touch, event);
        }
        arena.deliver(touch, event);
        if (!arena.isCancelledForView(*touch)) {
            deliverToView(touch, event);
        }
    }
    // Sweeps once after every touch of the event has been handled.
    arena.sweep();
}

void WindowBase::deliverToView(const std::shared_ptr<Touch>& touch, const Event& event) {
    auto view = touch->view();
    if (!view) {
        return;  // the view went away while the finger was down
    }
    // Each touch is delivered on its own as a one-element set, even when the event carries
    // several.
    TouchSet set{touch};
    switch (touch->phase()) {
        case TouchPhase::began:
            view->touchesBegan(set, &event);
            break;
        case TouchPhase::moved:
        // A stationary touch reaches the view as a move.
        case TouchPhase::stationary:
            view->touchesMoved(set, &event);
            break;
        case TouchPhase::ended:
            view->touchesEnded(set, &event);
            break;
        case TouchPhase::cancelled:
            view->touchesCancelled(set, &event);
            break;
    }
}

std::shared_ptr<Touch> WindowBase::beginTouch(Point point, int tapCount) {
    auto touch = std::make_shared<Touch>(point, RunLoop::main().now(), tapCount);
    touch->setWindow(sharedView());
    send(touch, TouchPhase::began);
    return touch;
}

void WindowBase::moveTouch(const std::shared_ptr<Touch>& touch, Point point) {
    touch->moveTo(point, RunLoop::main().now());
    send(touch, TouchPhase::moved);
}

void WindowBase::endTouch(const std::shared_ptr<Touch>& touch) {
    // Ends at the last location, stamped with the current run-loop time.
    touch->moveTo(touch->locationInWindow(), RunLoop::main().now());
    send(touch, TouchPhase::ended);
}

void WindowBase::cancelTouch(const std::shared_ptr<Touch>& touch) {
    // Cancelling leaves location and timestamp unchanged.
    send(touch, TouchPhase::cancelled);
}

void WindowBase::send(const std::shared_ptr<Touch>& touch, TouchPhase phase) {
    // The phase is set before the event is built, because the event takes the touch's timestamp
    // and delivery reads the phase.
    touch->setPhase(phase);
    Event event(EventType::touches, touch->timestamp());
    event.addTouch(touch);
    Application::shared()->sendEvent(event);
}

void WindowBase::scheduleLayoutPass() {
    // A live token means a pass is already queued.
    if (!pendingPass_.expired()) {
        return;
    }
    // The token dies with the queued work, also when a test resets the run loop before it ran.
    auto token = std::make_shared<int>(0);
    pendingPass_ = token;
    // Weak, so a queued pass does not keep a closed window alive.
    std::weak_ptr<Responder> weak = weak_from_this();
    RunLoop::main().async([weak, token]() mutable {
        token.reset();  // views marked during this pass get a pass of their own
        if (auto self = std::static_pointer_cast<View>(weak.lock())) {
            self->layoutIfNeeded();
        }
    });
}

}  // namespace ui
