#pragma once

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

}  // namespace ui
