#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/uikit/View.h"

namespace ui {

// Bits, combined with |.
enum class ControlEvent : unsigned {
    none = 0,
    touchDown = 1u << 0,
    touchDownRepeat = 1u << 1,
    touchDragInside = 1u << 2,
    touchDragOutside = 1u << 3,
    touchDragEnter = 1u << 4,
    touchDragExit = 1u << 5,
    touchUpInside = 1u << 6,
    touchUpOutside = 1u << 7,
    touchCancel = 1u << 8,
    valueChanged = 1u << 12,
    primaryActionTriggered = 1u << 13,
    editingDidBegin = 1u << 16,
    editingChanged = 1u << 17,
    editingDidEnd = 1u << 18,
    editingDidEndOnExit = 1u << 19,
    allTouchEvents = 0x0FFFu,
    allEditingEvents = 0x000F0000u,
    allEvents = 0xFFFFFFFFu,
};

constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
    return static_cast<ControlEvent>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr ControlEvent operator&(ControlEvent a, ControlEvent b) {
    return static_cast<ControlEvent>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr bool any(ControlEvent e) {
    return e != ControlEvent::none;
}

// Bits; normal is none of them.
enum class ControlState : unsigned { normal = 0, highlighted = 1, disabled = 2, selected = 4 };

constexpr ControlState operator|(ControlState a, ControlState b) {
    return static_cast<ControlState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

enum class ContentHorizontalAlignment { center, left, right, fill };
enum class ContentVerticalAlignment { center, top, bottom, fill };

// A view that turns touches into named events and sends them to the actions registered for them.
// A disabled control passes touches on to its next responder.
class Control : public View {
  public:
    using Action = std::function<void(Control& sender, const Event* event)>;

    // How far outside its bounds a finger still counts as inside while it is down.
    static constexpr double touchSlop = 70;

    using View::View;

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    ControlState state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a);
    ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a);

    // The action runs only while the target lives (as the weak target of a selector would).
    void addTarget(std::weak_ptr<const void> target, Action action, ControlEvent events);
    // An action owned by the control itself.
    void addAction(Action action, ControlEvent events);
    // Removes the target's actions for the events; a null target removes every action for them.
    void removeTarget(const void* target, ControlEvent events = ControlEvent::allEvents);
    // The events that have at least one live action.
    ControlEvent allControlEvents() const;

    // Runs the actions registered for any of the events, in the order they were added.
    virtual void sendActions(ControlEvent events, const Event* event = nullptr);

    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

  protected:
    // Called after enabled, selected or highlighted changed.
    virtual void stateDidChange();
    // What a touch lifted inside sends; buttons add the primary action.
    virtual ControlEvent touchUpInsideEvents() const { return ControlEvent::touchUpInside; }
    bool isInsideForTracking(Point point) const;

  private:
    struct Entry {
        std::weak_ptr<const void> target;
        bool hasTarget;
        const void* key;
        Action action;
        ControlEvent events;
    };

    std::vector<Entry> actions_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::center;
    ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::center;
};

}  // namespace ui
