/*
 * Implements a control's state and target-action dispatch. The enabled, selected and highlighted
 * flags combine into ControlState bits, and any change requests layout and display. Registered
 * entries pair an action with an event mask and an optional weakly held target. The touch handlers
 * turn one tracked touch into control events and dispatch them through sendActions. Along the way
 * the highlight follows whether the touch is inside the bounds widened by touchSlop.
 */
#include "platform/uikit/Control.h"

#include <algorithm>

namespace ui {

// Repeating the current value does nothing, so stateDidChange runs only on a real change.
// Disabling also clears the highlight in the same step.
void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (!enabled) {
        highlighted_ = false;
    }
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) {
        return;
    }
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) {
        return;
    }
    highlighted_ = highlighted;
    stateDidChange();
}

// Enabled is expressed only by the absence of the disabled bit.
ControlState Control::state() const {
    unsigned bits = 0;
    if (highlighted_) {
        bits |= static_cast<unsigned>(ControlState::highlighted);
    }
    if (!enabled_) {
        bits |= static_cast<unsigned>(ControlState::disabled);
    }
    if (selected_) {
        bits |= static_cast<unsigned>(ControlState::selected);
    }
    return static_cast<ControlState>(bits);
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a) {
    horizontalAlignment_ = a;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment a) {
    verticalAlignment_ = a;
    setNeedsLayout();
}

void Control::stateDidChange() {
    setNeedsLayout();
    setNeedsDisplay();
}

// The target's address is taken once at registration as the key for removeTarget. That key stays
// valid after the target expires. A target already gone gives a null key.
void Control::addTarget(std::weak_ptr<const void> target, Action action, ControlEvent events) {
    const void* key = target.lock().get();
    actions_.push_back({std::move(target), true, key, std::move(action), events});
}

// Entries without a target have a null key, so only removeTarget(nullptr) reaches them.
void Control::addAction(Action action, ControlEvent events) {
    actions_.push_back({{}, false, nullptr, std::move(action), events});
}

// A null target clears the given events from every entry. Any entry left with no events is erased.
void Control::removeTarget(const void* target, ControlEvent events) {
    for (auto& entry : actions_) {
        if (!target || entry.key == target) {
            entry.events = static_cast<ControlEvent>(static_cast<unsigned>(entry.events) &
                                                     ~static_cast<unsigned>(events));
        }
    }
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(),
                                  [](const Entry& e) { return e.events == ControlEvent::none; }),
                   actions_.end());
}

ControlEvent Control::allControlEvents() const {
    ControlEvent all = ControlEvent::none;
    for (auto& entry : actions_) {
        // Events of entries whose target has expired are left out.
        if (!entry.hasTarget || !entry.target.expired()) {
            all = all | entry.events;
        }
    }
    return all;
}

void Control::sendActions(ControlEvent events, const Event* event) {
    // Holds the control alive while actions run.
    auto keep = sharedView();
    // A copy: an action may add or remove actions, or drop the control.
    auto entries = actions_;
    for (auto& entry : entries) {
        if (!any(entry.events & events)) {
            continue;
        }
        // Held for the call, so the target cannot go away while its action runs.
        auto target = entry.target.lock();
        if (entry.hasTarget && !target) {
            continue;
        }
        entry.action(*this, event);
    }
}

bool Control::isInsideForTracking(Point point) const {
    return bounds().inset(-touchSlop, -touchSlop).contains(point);
}

void Control::touchesBegan(const TouchSet& touches, const Event* event) {
    // A disabled control, or an empty touch set, passes the touches on to View. Only the first
    // touch is examined, and a tap count above one adds touchDownRepeat.
    if (!enabled_ || touches.empty()) {
        View::touchesBegan(touches, event);
        return;
    }
    auto keep = sharedView();
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    ControlEvent events = ControlEvent::touchDown;
    if (touches.front()->tapCount() > 1) {
        events = events | ControlEvent::touchDownRepeat;
    }
    sendActions(events, event);
}

void Control::touchesMoved(const TouchSet& touches, const Event* event) {
    if (!tracking_ || touches.empty()) {
        View::touchesMoved(touches, event);
        return;
    }
    auto keep = sharedView();
    bool inside = isInsideForTracking(touches.front()->locationIn(this));
    ControlEvent events = inside ? ControlEvent::touchDragInside : ControlEvent::touchDragOutside;
    // Enter and exit are added only on the move that crosses the edge; drag inside or outside
    // comes with every move.
    if (inside != touchInside_) {
        events = events | (inside ? ControlEvent::touchDragEnter : ControlEvent::touchDragExit);
    }
    touchInside_ = inside;
    setHighlighted(inside);
    sendActions(events, event);
}

void Control::touchesEnded(const TouchSet& touches, const Event* event) {
    if (!tracking_ || touches.empty()) {
        View::touchesEnded(touches, event);
        return;
    }
    auto keep = sharedView();
    bool inside = isInsideForTracking(touches.front()->locationIn(this));
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    // Releasing inside the widened bounds sends touchUpInsideEvents(); elsewhere it sends
    // touchUpOutside. Tracking ends either way.
    sendActions(inside ? touchUpInsideEvents() : ControlEvent::touchUpOutside, event);
}

void Control::touchesCancelled(const TouchSet& touches, const Event* event) {
    // Unlike the other handlers, this one does not check for an empty touch set.
    if (!tracking_) {
        View::touchesCancelled(touches, event);
        return;
    }
    auto keep = sharedView();
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActions(ControlEvent::touchCancel, event);
}

}  // namespace ui
