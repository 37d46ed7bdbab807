/*
 * Coordinates gesture recognisers over touches through one shared arena. touchBegan gathers
 * willing recognisers up the hit view's ancestor chain into a per-touch entry and an active list,
 * and deliver forwards each touch phase to them. Recognisers call back through mayBegin, mustWait,
 * didRecognize and didFail as they change state, so running gestures exclude others and failure
 * dependencies release held recognitions. sweep, run after events or queued by scheduleSweep,
 * resets finished recognisers and forgets ended touches. Both lists hold weak pointers, so
 * recognisers and touches that died drop out when locked.
 */
#include "platform/uikit/GestureArena.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/View.h"

namespace ui {

namespace {

bool isTerminal(GestureRecognizerState s) {
    return s == GestureRecognizerState::ended || s == GestureRecognizerState::cancelled ||
           s == GestureRecognizerState::failed;
}

bool isRunning(GestureRecognizerState s) {
    return s == GestureRecognizerState::began || s == GestureRecognizerState::changed;
}

}  // namespace

GestureArena& GestureArena::shared() {
    static GestureArena arena;
    return arena;
}

GestureArena::TouchEntry* GestureArena::entryFor(const Touch& touch) {
    for (auto& entry : touches_) {
        if (entry.touch.lock().get() == &touch) {
            return &entry;
        }
    }
    return nullptr;
}

bool GestureArena::isActive(const GestureRecognizer& recognizer) const {
    return std::any_of(active_.begin(), active_.end(),
                       [&](const auto& weak) { return weak.lock().get() == &recognizer; });
}

std::vector<std::shared_ptr<GestureRecognizer>> GestureArena::activeRecognizers() const {
    std::vector<std::shared_ptr<GestureRecognizer>> list;
    for (auto& weak : active_) {
        if (auto r = weak.lock()) {
            list.push_back(std::move(r));
        }
    }
    return list;
}

void GestureArena::touchBegan(const std::shared_ptr<Touch>& touch, const Event& event) {
    // Sweeping first clears what a previous gesture left behind before new recognisers join.
    sweep();
    TouchEntry entry{touch, {}, false};
    auto hit = touch->view();
    bool passedControl = false;
    // Walks from the hit view up to the root, so the innermost view's recognisers are asked first
    // and come first in the entry.
    for (View* v = hit.get(); v; v = v->superviewPointer()) {
        // Iterates a copy, as a delegate called below may change the view's recogniser list.
        for (auto& recognizer : std::vector(v->gestureRecognizers())) {
            // Disabled recognisers, ones already running or finished, and ones holding a
            // recognition that waits on another's failure take no new touch.
            if (!recognizer->isEnabled() || recognizer->state() != GestureRecognizerState::possible ||
                recognizer->hasPendingRecognition()) {
                continue;
            }
            // Once an enabled control lies between the hit view and this ancestor, recognisers
            // that yield to controls skip the touch; the control's own recognisers are still
            // asked, since the flag is set only after its view's list.
            if (passedControl && recognizer->yieldsToControls()) {
                continue;
            }
            if (auto d = recognizer->delegate(); d && !d->shouldReceiveTouch(*recognizer, *touch)) {
                continue;
            }
            recognizer->addTouch(touch);
            entry.recognizers.push_back(recognizer);
            // active_ lists each recogniser once, even when it takes several touches.
            if (!isActive(*recognizer)) {
                active_.push_back(recognizer);
            }
        }
        if (auto control = dynamic_cast<Control*>(v); control && control->isEnabled()) {
            passedControl = true;
        }
    }
    // A recogniser waiting between taps that this touch does not reach has lost its gesture.
    for (auto& r : activeRecognizers()) {
        // For example, a recogniser possible with no touches between two taps fails when a new
        // touch lands where it is not reached.
        bool reached = std::any_of(entry.recognizers.begin(), entry.recognizers.end(),
                                   [&](const auto& weak) { return weak.lock() == r; });
        if (!reached && r->state() == GestureRecognizerState::possible && r->numberOfTouches() == 0 &&
            !r->hasPendingRecognition()) {
            r->failByArena();
        }
    }
    touches_.push_back(std::move(entry));
}

void GestureArena::deliver(const std::shared_ptr<Touch>& touch, const Event& event) {
    auto entry = entryFor(*touch);
    if (!entry) {
        return;
    }
    TouchSet set{touch};
    auto recognizers = entry->recognizers;  // the list may change while recognisers run
    for (auto& weak : recognizers) {
        auto r = weak.lock();
        if (!r) {
            continue;
        }
        // A recogniser that was disabled, finished or no longer tracks the touch gets no callback,
        // but is still told below to forget an ended touch.
        bool live = r->isEnabled() && !isTerminal(r->state()) && r->tracks(*touch);
        if (live) {
            // Refreshing the location before the callback keeps locationInView current for the
            // recogniser's handler.
            r->noteLocation();
            switch (touch->phase()) {
                case TouchPhase::began:
                    r->touchesBegan(set, event);
                    break;
                case TouchPhase::moved:
                case TouchPhase::stationary:
                    r->touchesMoved(set, event);
                    break;
                case TouchPhase::ended:
                    r->touchesEnded(set, event);
                    break;
                case TouchPhase::cancelled:
                    r->touchesCancelled(set, event);
                    break;
            }
        }
        // Ended and cancelled touches are removed after the callback, so the recogniser still sees
        // them while handling the phase and keeps the lift point as its last location.
        if (touch->phase() == TouchPhase::ended || touch->phase() == TouchPhase::cancelled) {
            r->noteLocation();
            r->removeTouch(*touch);
        }
    }
}

bool GestureArena::isCancelledForView(const Touch& touch) const {
    for (auto& entry : touches_) {
        if (entry.touch.lock().get() == &touch) {
            return entry.cancelledForView;
        }
    }
    return false;
}

void GestureArena::sweep() {
    // Cleared first so a state change during the sweep can queue another.
    sweepScheduled_ = false;
    for (auto& r : activeRecognizers()) {
        // Recognisers still holding touches or a held recognition are left alone until they
        // finish.
        if (r->numberOfTouches() > 0 || r->hasPendingRecognition()) {
            continue;
        }
        // isAwaitingTouches lets a recogniser stay possible with no touches, between taps, without
        // being failed.
        if (r->state() == GestureRecognizerState::possible && !r->isAwaitingTouches()) {
            // Its touches lifted without a decision: that is a failure.
            r->failByArena();
        }
        // Ended, cancelled and failed recognisers, including those just failed here, go back to
        // possible.
        if (isTerminal(r->state())) {
            r->resetGesture();
        }
    }
    // Drops dead and idle recognisers; an idle one rejoins on its next touchBegan.
    std::erase_if(active_, [](const auto& weak) {
        auto r = weak.lock();
        return !r || (r->state() == GestureRecognizerState::possible && r->numberOfTouches() == 0 &&
                      !r->hasPendingRecognition() && !r->isAwaitingTouches());
    });
    // Entries of ended or cancelled touches go, so isCancelledForView answers false for them
    // afterwards.
    std::erase_if(touches_, [](const TouchEntry& entry) {
        auto t = entry.touch.lock();
        return !t || t->phase() == TouchPhase::ended || t->phase() == TouchPhase::cancelled;
    });
}

void GestureArena::scheduleSweep() {
    if (sweepScheduled_) {
        return;
    }
    sweepScheduled_ = true;
    // The flag keeps many state changes in one turn to a single queued sweep; the block reaches
    // the arena through shared() rather than capturing it.
    RunLoop::main().async([] { shared().sweep(); });
}

bool GestureArena::simultaneous(GestureRecognizer& a, GestureRecognizer& b) {
    // Either delegate agreeing is enough; each is asked with its own recogniser as the first
    // argument.
    if (auto d = a.delegate(); d && d->shouldRecognizeSimultaneouslyWithGestureRecognizer(a, b)) {
        return true;
    }
    if (auto d = b.delegate(); d && d->shouldRecognizeSimultaneouslyWithGestureRecognizer(b, a)) {
        return true;
    }
    return false;
}

bool GestureArena::mayBegin(GestureRecognizer& recognizer) {
    // The view and then the delegate may veto the start.
    if (auto view = recognizer.viewPointer(); view && !view->gestureRecognizerShouldBegin(recognizer)) {
        return false;
    }
    if (auto d = recognizer.delegate(); d && !d->gestureRecognizerShouldBegin(recognizer)) {
        return false;
    }
    // A gesture already under way keeps its touches.
    for (auto& other : activeRecognizers()) {
        // Any other began or changed recogniser that does not allow simultaneity blocks this one;
        // possible, held or finished ones do not.
        if (other.get() != &recognizer && isRunning(other->state()) && !simultaneous(recognizer, *other)) {
            return false;
        }
    }
    return true;
}

bool GestureArena::mustWait(const GestureRecognizer& recognizer) const {
    for (auto& other : activeRecognizers()) {
        // Waits while a required recogniser is undecided or itself holds a recognition, so chains
        // of dependencies resolve in order.
        if (recognizer.requiresToFail(*other) &&
            (other->state() == GestureRecognizerState::possible || other->hasPendingRecognition())) {
            return true;
        }
    }
    return false;
}

void GestureArena::didRecognize(GestureRecognizer& recognizer) {
    for (auto& other : activeRecognizers()) {
        if (other.get() == &recognizer || other->state() != GestureRecognizerState::possible) {
            continue;
        }
        // A possible recogniser fails when it required this one to fail, even if simultaneity is
        // allowed, or when the two may not run together.
        if (other->requiresToFail(recognizer) || !simultaneous(recognizer, *other)) {
            other->failByArena();
        }
    }
    if (recognizer.cancelsTouchesInView()) {
        cancelTouchesForViews(recognizer);
    }
}

void GestureArena::cancelTouchesForViews(GestureRecognizer& recognizer) {
    for (auto& touch : recognizer.trackedTouches()) {
        auto entry = entryFor(*touch);
        // The flag gives each touch's view touchesCancelled once, even when several recognisers
        // recognise over it.
        if (!entry || entry->cancelledForView) {
            continue;
        }
        entry->cancelledForView = true;
        if (auto view = touch->view()) {
            // A fresh event holding only this touch, stamped with its last update time.
            Event event(EventType::touches, touch->timestamp());
            event.addTouch(touch);
            view->touchesCancelled({touch}, &event);
        }
    }
}

void GestureArena::didFail(GestureRecognizer& recognizer) {
    for (auto& other : activeRecognizers()) {
        // A held recognition is released only when no other required recogniser is still
        // undecided; otherwise the last of them to fail releases it.
        if (other.get() != &recognizer && other->hasPendingRecognition() &&
            other->requiresToFail(recognizer) && !mustWait(*other)) {
            other->releasePendingRecognition();
        }
    }
}

void GestureArena::reset() {
    touches_.clear();
    active_.clear();
    sweepScheduled_ = false;
}

}  // namespace ui
