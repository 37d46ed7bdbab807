/*
 * Implements a recogniser's state machine, touch tracking and action dispatch, and the view side
 * of attaching recognisers. setState is the entry point for subclasses: from possible it asks the
 * shared arena whether the gesture may begin and whether it must wait, holding the asked state in
 * pending_ until required recognisers fail. enter and fail report to the arena, which may fail
 * other recognisers or release held ones. The arena adds and removes touches; the location is
 * their average in window coordinates, remembered after the last touch lifts.
 */
#include "platform/uikit/GestureRecognizer.h"

#include <algorithm>

#include "platform/uikit/GestureArena.h"
#include "platform/uikit/View.h"

namespace ui {

GestureRecognizer::GestureRecognizer(std::weak_ptr<const void> target, Action action) {
    addTarget(std::move(target), std::move(action));
}

GestureRecognizer::GestureRecognizer(Action action) {
    addAction(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addTarget(std::weak_ptr<const void> target, Action action) {
    // The key is taken once, at registration, so removeTarget still matches a target that has
    // since died; an already expired target gets a null key.
    const void* key = target.lock().get();
    targets_.push_back({std::move(target), true, key, std::move(action)});
}

void GestureRecognizer::addAction(Action action) {
    // Target-less actions have a null key and are removed only by removeTarget with null.
    targets_.push_back({{}, false, nullptr, std::move(action)});
}

void GestureRecognizer::removeTarget(const void* target) {
    // A null argument removes every target and action.
    std::erase_if(targets_, [&](const Target& t) { return !target || t.key == target; });
}

std::shared_ptr<View> GestureRecognizer::view() const {
    return view_ ? view_->sharedView() : nullptr;
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (!enabled) {
        // Disabling cancels a running gesture and fails an undecided one; finished states are left
        // for the sweep to reset.
        if (state_ == GestureRecognizerState::began || state_ == GestureRecognizerState::changed) {
            setState(GestureRecognizerState::cancelled);
        } else if (state_ == GestureRecognizerState::possible) {
            fail();
        }
        touches_.clear();
        GestureArena::shared().scheduleSweep();
    }
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    // Null and the recogniser itself are ignored; the link is weak, so a dependency that dies
    // stops being waited on.
    if (other && other.get() != this) {
        requiredToFail_.push_back(other);
    }
}

bool GestureRecognizer::requiresToFail(const GestureRecognizer& other) const {
    return std::any_of(requiredToFail_.begin(), requiredToFail_.end(),
                       [&](const auto& weak) { return weak.lock().get() == &other; });
}

Point GestureRecognizer::locationInView(const View* view) const {
    // With no touches the remembered centroid answers, so handlers run after the final lift still
    // get a location.
    Point p = lastLocation_;
    if (!touches_.empty()) {
        // The centroid of the touches in window coordinates: touches at (0,0) and (10,20) give
        // (5,10), then converted into the view.
        p = {};
        for (auto& t : touches_) {
            p.x += t->locationInWindow().x;
            p.y += t->locationInWindow().y;
        }
        p.x /= static_cast<double>(touches_.size());
        p.y /= static_cast<double>(touches_.size());
    }
    return view ? view->convertPointFrom(p, nullptr) : p;
}

void GestureRecognizer::addTouch(const std::shared_ptr<Touch>& touch) {
    // A touch already tracked is not added twice; only the location is refreshed.
    if (!tracks(*touch)) {
        touches_.push_back(touch);
    }
    noteLocation();
}

void GestureRecognizer::removeTouch(const Touch& touch) {
    std::erase_if(touches_, [&](const auto& t) { return t.get() == &touch; });
}

void GestureRecognizer::noteLocation() {
    if (!touches_.empty()) {
        lastLocation_ = locationInView(nullptr);
    }
}

bool GestureRecognizer::tracks(const Touch& touch) const {
    return std::any_of(touches_.begin(), touches_.end(), [&](const auto& t) { return t.get() == &touch; });
}

void GestureRecognizer::resetGesture() {
    // Clears everything the previous gesture held, then calls reset() once the shared fields are
    // back at their starting values.
    state_ = GestureRecognizerState::possible;
    pending_.reset();
    pendingEnd_ = false;
    touches_.clear();
    reset();
}

void GestureRecognizer::setState(GestureRecognizerState next) {
    // keep holds the recogniser alive while arena callbacks and actions run, in case they drop the
    // last other reference.
    auto keep = weak_from_this().lock();
    auto& arena = GestureArena::shared();
    using S = GestureRecognizerState;
    if (pending_) {
        // Held until a required recogniser fails; later steps of the gesture are held with it.
        if (next == S::failed || next == S::cancelled) {
            fail();
        } else if (next == S::ended && *pending_ == S::began) {
            // A held began followed by ended is remembered and replayed as ended right after
            // release.
            pendingEnd_ = true;
        }
        return;
    }
    if (state_ == S::possible) {
        // Discrete gestures go straight to ended, continuous ones to began; changed from possible
        // is ignored.
        if (next == S::began || next == S::ended) {
            if (!arena.mayBegin(*this)) {
                fail();
                return;
            }
            // mayBegin comes before mustWait, so a blocked recogniser fails rather than being
            // held.
            if (arena.mustWait(*this)) {
                pending_ = next;
                return;
            }
            enter(next);
        } else if (next == S::failed || next == S::cancelled) {
            fail();
        }
        return;
    }
    if (state_ == S::began || state_ == S::changed) {
        // A running gesture moves to changed, ended or cancelled, firing actions each time; began
        // from here is ignored.
        if (next == S::changed || next == S::ended || next == S::cancelled) {
            state_ = next;
            fireActions();
            if (next != S::changed) {
                arena.scheduleSweep();
            }
        } else if (next == S::failed) {
            // Failing once running is reported as cancelled, since a recognised gesture cannot
            // fail.
            state_ = S::cancelled;
            fireActions();
            arena.scheduleSweep();
        }
    }
}

void GestureRecognizer::enter(GestureRecognizerState state) {
    state_ = state;
    // didRecognize runs before the actions, so competitors fail and views get their touches
    // cancelled before any handler sees the gesture.
    GestureArena::shared().didRecognize(*this);
    fireActions();
    if (state == GestureRecognizerState::ended) {
        GestureArena::shared().scheduleSweep();
    }
}

void GestureRecognizer::fail() {
    // Only an undecided recogniser can fail; calls after recognition or after failing do nothing.
    if (state_ != GestureRecognizerState::possible) {
        return;
    }
    state_ = GestureRecognizerState::failed;
    pending_.reset();
    pendingEnd_ = false;
    // didFail may release recognisers that were waiting for this one to fail.
    GestureArena::shared().didFail(*this);
    GestureArena::shared().scheduleSweep();
}

void GestureRecognizer::failByArena() {
    auto keep = weak_from_this().lock();
    fail();
}

void GestureRecognizer::releasePendingRecognition() {
    if (!pending_) {
        return;
    }
    auto keep = weak_from_this().lock();
    auto held = *pending_;
    bool end = pendingEnd_;
    pending_.reset();
    pendingEnd_ = false;
    // mayBegin is asked again because another gesture may have begun while this one was held.
    if (!GestureArena::shared().mayBegin(*this)) {
        fail();
        return;
    }
    enter(held);
    // For example, a began held while its touches lifted fires began and then ended in turn.
    if (end && held == GestureRecognizerState::began) {
        setState(GestureRecognizerState::ended);
    }
}

void GestureRecognizer::fireActions() {
    // Copied so actions may add or remove targets during the loop.
    auto targets = targets_;
    for (auto& t : targets) {
        if (t.hasTarget) {
            auto alive = t.target.lock();
            // Actions whose target has died are skipped but stay registered.
            if (!alive) {
                continue;
            }
            t.action(*this);
        } else if (t.action) {
            t.action(*this);
        }
    }
}

// --- the view's side

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer) {
        return;
    }
    // Adding to the same view again does nothing, so its list never holds the recogniser twice.
    if (recognizer->view_ == this) {
        return;
    }
    // A recogniser belongs to at most one view; moving it detaches it from the old one first.
    if (auto old = recognizer->view_) {
        old->removeGestureRecognizer(recognizer);
    }
    recognizer->view_ = this;
    recognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
    if (it == recognizers_.end()) {
        return;
    }
    // Only a recogniser found in this view's list is detached; one attached elsewhere keeps its
    // view.
    recognizer->view_ = nullptr;
    recognizers_.erase(it);
}

}  // namespace ui
