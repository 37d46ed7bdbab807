#pragma once

#include <memory>

#include "platform/uikit/Event.h"
#include "platform/uikit/View.h"

namespace ui {

// The root of a view tree on screen: what `View::window()` finds. It routes touches to the views
// and runs layout passes on the main run loop. The application's window class derives from it
// (and may route touches through gesture recognisers first by overriding `sendEvent`).
class WindowBase : public View {
  public:
    explicit WindowBase(const Rect& frame);

    bool isWindow() const override { return true; }

    // Delivers each touch of the event to its view: a touch that begins is given the deepest view
    // that hit testing finds (none: the window itself) and keeps it to the end.
    virtual void sendEvent(const Event& event);

    // One finger's life as the host or a test produces it, in window coordinates.
    std::shared_ptr<Touch> beginTouch(Point point, int tapCount = 1);
    void moveTouch(const std::shared_ptr<Touch>& touch, Point point);
    void endTouch(const std::shared_ptr<Touch>& touch);
    void cancelTouch(const std::shared_ptr<Touch>& touch);

  protected:
    // Where the touch helpers above hand their events: sendEvent by default; the application's
    // window passes them through the application object first.
    virtual void dispatchEvent(const Event& event) { sendEvent(event); }
    // Runs `layoutIfNeeded` once on the main queue, however many views asked.
    void scheduleLayoutPass() override;

  private:
    void send(const std::shared_ptr<Touch>& touch, TouchPhase phase);

    std::weak_ptr<int> pendingPass_;
};

}  // namespace ui
