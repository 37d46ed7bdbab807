#pragma once

#include <memory>

#include "platform/uikit/Event.h"
#include "platform/uikit/View.h"

namespace ui {

// The root of a view tree on screen: what `View::window()` finds. It routes touches to gesture
// recognisers and views and runs layout passes on the main run loop. The application's window
// class derives from it.
class WindowBase : public View {
  public:
    explicit WindowBase(const Rect& frame);

    bool isWindow() const override { return true; }

    // Delivers each touch of the event: a touch that begins is given the deepest view that hit
    // testing finds (none: the window itself) and keeps it to the end. The recognisers of that
    // view and its ancestors see the touch first; the view gets it unless a recogniser cancelled
    // the view's touches. Every event may change the screen, so it marks the display.
    virtual void sendEvent(const Event& event);

    // One finger's life as the host or a test produces it, in window coordinates. Each step goes
    // through the application object's sendEvent, which hands it back to `sendEvent`.
    std::shared_ptr<Touch> beginTouch(Point point, int tapCount = 1);
    void moveTouch(const std::shared_ptr<Touch>& touch, Point point);
    void endTouch(const std::shared_ptr<Touch>& touch);
    void cancelTouch(const std::shared_ptr<Touch>& touch);

  protected:
    // Runs `layoutIfNeeded` once on the main queue, however many views asked.
    void scheduleLayoutPass() override;

  private:
    void send(const std::shared_ptr<Touch>& touch, TouchPhase phase);
    static void deliverToView(const std::shared_ptr<Touch>& touch, const Event& event);

    std::weak_ptr<int> pendingPass_;
};

}  // namespace ui
