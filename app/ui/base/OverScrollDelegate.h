#pragma once

// Told that a list reached one of its ends: 0 the first row while scrolling up (or a pull-down that
// asks for earlier rows), 1 the last row while scrolling down. The list stays locked until its
// owner unlocks it.
class OverScrollDelegate {
  public:
    virtual ~OverScrollDelegate() = default;
    virtual void overScroll(int direction) = 0;
};
