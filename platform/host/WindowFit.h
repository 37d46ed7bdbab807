#pragma once

#include <vector>

#include "platform/render/Geometry.h"

namespace ui {

// How large the window is drawn: a window of `points` at `preferred` pixels per point, made smaller
// (the whole drawing scaled) when it would not fit the display's usable area, less the frame the
// window manager puts around it where that is known.
struct WindowFit {
    // The pixels per point: never more than `preferred`; no more than fits the area once the
    // sizes are rounded to whole pixels. `usable` and `frame` in pixels.
    static double scale(Size points, double preferred, Size usable, EdgeInsets frame = {});
};

// When the window is fitted again. A window manager publishes the frame it puts around a window
// only some time after the window is shown, so a fit made before then counted no frame and leaves
// the window's bottom off the display. The host asks again when the window reports being shown,
// moved or exposed: a frame other than the last fit's calls for one more fit. A few fits at most,
// so that a window manager that keeps changing its frame cannot make a loop of resizes, and none
// once the window has a size the host did not give it (the person resized it).
class WindowRefit {
  public:
    static constexpr int maxFits = 5;

    // A fit counted `frame` and gave the window `pixels`.
    void fitted(EdgeInsets frame, Size pixels);
    // The window has this size now.
    void resized(Size pixels);
    // Whether the window, whose frame is now `frame`, is to be fitted again.
    bool needsRefit(EdgeInsets frame) const;

  private:
    EdgeInsets frame_;
    // Every size a fit gave, oldest first: the window reports them late.
    std::vector<Size> given_;
    bool resizedByPerson_ = false;
};

}  // namespace ui
