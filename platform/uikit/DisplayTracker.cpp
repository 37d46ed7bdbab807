/*
 * Keeps one process-wide dirty flag, mark counter and wake callback in a function-local static, so
 * every static DisplayTracker call reads and writes the same state.
 */
#include "platform/uikit/DisplayTracker.h"

namespace ui {

namespace {

struct TrackerState {
    std::uint64_t generation = 0;
    bool dirty = true;  // nothing painted yet
    std::function<void()> callback;
};

TrackerState& state() {
    static TrackerState s;
    return s;
}

}  // namespace

void DisplayTracker::markDirty() {
    auto& s = state();
    ++s.generation;
    // Only the clean-to-dirty step calls back, so many marks between two takeDirty calls wake the
    // host once while the generation still counts each one.
    if (!s.dirty) {
        s.dirty = true;
        if (s.callback) {
            s.callback();
        }
    }
}

bool DisplayTracker::takeDirty() {
    auto& s = state();
    bool was = s.dirty;
    s.dirty = false;
    return was;
}

bool DisplayTracker::isDirty() {
    return state().dirty;
}

std::uint64_t DisplayTracker::generation() {
    return state().generation;
}

void DisplayTracker::setDirtyCallback(std::function<void()> callback) {
    state().callback = std::move(callback);
}

}  // namespace ui
