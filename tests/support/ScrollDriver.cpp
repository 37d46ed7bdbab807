/*
 * Turns view-relative gestures into timed touch sequences on the harness: points are mapped to
 * window coordinates, the finger goes down, moves in evenly spaced steps with the virtual clock
 * advanced before each move, and lifts. drag takes its speed from the duration; fling works out
 * distance and duration from the velocity wanted at release.
 */
#include "tests/support/ScrollDriver.h"

#include <algorithm>
#include <cmath>

namespace ui::test {

namespace {

constexpr double stepInterval = 1.0 / 60;

}  // namespace

// The bounds origin carries the content offset, so mapping it to the window gives the view's
// visible top-left.
Point ScrollDriver::toWindow(const std::shared_ptr<View>& view, Point point) const {
    Point origin = view->convertPointTo(view->bounds().origin, nullptr);
    return {origin.x + point.x, origin.y + point.y};
}

void ScrollDriver::drag(const std::shared_ptr<View>& view, Point from, Point to, double duration,
                        double hold) {
    Point start = toWindow(view, from);
    Point end = toWindow(view, to);
    auto touch = harness_.touchDown(start);
    // At least two moves; at 60 steps a second the default 0.3 s gives 18 moves of 1/60 s each.
    int steps = std::max(2, static_cast<int>(std::lround(duration / stepInterval)));
    for (int i = 1; i <= steps; ++i) {
        harness_.advance(duration / steps);
        double k = static_cast<double>(i) / steps;
        harness_.touchMove(touch, {start.x + (end.x - start.x) * k, start.y + (end.y - start.y) * k});
    }
    // A final move at the same point after the rest gives a late sample with no motion.
    if (hold > 0) {
        harness_.advance(hold);
        harness_.touchMove(touch, end);
    }
    harness_.touchUp(touch);
}

void ScrollDriver::fling(const std::shared_ptr<View>& view, Point velocity) {
    double speed = std::hypot(velocity.x, velocity.y);
    if (speed <= 0) {
        return;
    }
    // Long enough to pass the drag slop, short enough to stay a swipe.
    double distance = std::max(speed * 0.1, 40.0);
    // Speed 2000 gives 200 points over 0.1 s; speed 300 hits the 40-point floor, taking about
    // 0.133 s, so the speed stays as asked.
    double duration = distance / speed;
    Point start = toWindow(view, {view->bounds().width() / 2, view->bounds().height() / 2});
    Point end{start.x + velocity.x / speed * distance, start.y + velocity.y / speed * distance};
    auto touch = harness_.touchDown(start);
    // Six steps whatever the duration.
    const int steps = 6;
    for (int i = 1; i <= steps; ++i) {
        harness_.advance(duration / steps);
        double k = static_cast<double>(i) / steps;
        harness_.touchMove(touch, {start.x + (end.x - start.x) * k, start.y + (end.y - start.y) * k});
    }
    harness_.touchUp(touch);
}

}  // namespace ui::test
