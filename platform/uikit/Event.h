#pragma once

#include <memory>
#include <vector>

#include "platform/render/Geometry.h"

namespace ui {

class View;

enum class TouchPhase { began, moved, stationary, ended, cancelled };

// One finger on the screen. The view is the one hit when the touch began; it keeps receiving the
// touch until it ends, wherever the finger goes.
class Touch {
  public:
    Touch(Point locationInWindow, double timestamp, int tapCount = 1)
        : location_(locationInWindow),
          previous_(locationInWindow),
          timestamp_(timestamp),
          tapCount_(tapCount) {}

    TouchPhase phase() const { return phase_; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<View> window() const { return window_.lock(); }
    int tapCount() const { return tapCount_; }
    double timestamp() const { return timestamp_; }
    // In the coordinates of `view`; null means the window's.
    Point locationIn(const View* view) const;
    Point previousLocationIn(const View* view) const;
    Point locationInWindow() const { return location_; }

    // Used by whoever routes the touch (the window).
    void setPhase(TouchPhase phase) { phase_ = phase; }
    void setView(const std::shared_ptr<View>& view) { view_ = view; }
    void setWindow(const std::shared_ptr<View>& window) { window_ = window; }
    void moveTo(Point locationInWindow, double timestamp) {
        previous_ = location_;
        location_ = locationInWindow;
        timestamp_ = timestamp;
    }

  private:
    Point location_;
    Point previous_;
    double timestamp_;
    int tapCount_;
    TouchPhase phase_ = TouchPhase::began;
    std::weak_ptr<View> view_;
    std::weak_ptr<View> window_;
};

enum class EventType { touches, presses };

// The touches of one moment, as handed to the responders.
class Event {
  public:
    Event(EventType type, double timestamp) : type_(type), timestamp_(timestamp) {}

    EventType type() const { return type_; }
    double timestamp() const { return timestamp_; }
    const std::vector<std::shared_ptr<Touch>>& allTouches() const { return touches_; }
    void addTouch(std::shared_ptr<Touch> touch) { touches_.push_back(std::move(touch)); }

  private:
    EventType type_;
    double timestamp_;
    std::vector<std::shared_ptr<Touch>> touches_;
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

}  // namespace ui
