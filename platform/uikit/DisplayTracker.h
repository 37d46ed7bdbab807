#pragma once

#include <cstdint>
#include <functional>

namespace ui {

// Tells a host when the screen may look different: views mark it when they change geometry,
// hierarchy, appearance or content, and the window marks it for every event it delivers. A host
// paints when `takeDirty()` answers true, and may set a callback to be woken on the first mark
// after a paint. Main thread only.
class DisplayTracker {
  public:
    static void markDirty();
    // True when something was marked since the last call; clears the mark.
    static bool takeDirty();
    static bool isDirty();
    // Counts every mark; a host may compare it instead of taking the flag.
    static std::uint64_t generation();
    // Called once on the first mark after `takeDirty()` (e.g. to wake an event loop). Empty: none.
    static void setDirtyCallback(std::function<void()> callback);
};

}  // namespace ui
