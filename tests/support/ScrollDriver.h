#pragma once

#include <memory>

#include "platform/render/Geometry.h"
#include "tests/support/Harness.h"

namespace ui::test {

// Drags and flings through real touches on the harness's window, with time moving on the virtual
// clock between the steps (so timers and decelerations run as they would).
//
// Points are relative to the top-left corner of the view as it shows on screen: {0, 0} is the
// view's visible top-left whatever its content offset.
class ScrollDriver {
  public:
    explicit ScrollDriver(Harness& harness) : harness_(harness) {}

    // The finger goes down at `from`, moves steadily to `to` over `duration` seconds, rests there
    // for `hold` seconds (a rest of 0.1 s or more lifts with no speed), then lifts.
    void drag(const std::shared_ptr<View>& view, Point from, Point to, double duration = 0.3,
              double hold = 0);
    // A quick swipe from the view's centre whose finger leaves at `velocity` points per second
    // (negative y moves the content up, showing what lies below). Time does not move past the
    // lift: advance the harness to let the content decelerate.
    void fling(const std::shared_ptr<View>& view, Point velocity);

  private:
    Point toWindow(const std::shared_ptr<View>& view, Point point) const;

    Harness& harness_;
};

}  // namespace ui::test
