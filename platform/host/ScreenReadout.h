#pragma once

#include <string>
#include <vector>

#include "platform/render/Geometry.h"

namespace ui {

class Window;

// A text a person sees in the window: where it is (window points, the part inside the window and
// its clipping ancestors) and whether a tap at its centre reaches it (nothing covers it).
struct ShownText {
    std::string text;
    Rect frame;
    bool reachable = false;
};

// Reads the key window as a person looks at it: label texts, button titles, field texts (the
// placeholder of an empty field, dots for a secret one) and text-view texts, of views that are
// shown, in drawing order.
class ScreenReadout {
  public:
    static std::vector<ShownText> texts(Window& window);
};

}  // namespace ui
