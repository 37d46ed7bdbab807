#pragma once

#include <memory>

// Told which way a list moves: 0 when its content offset went down (towards the top), 1 when it
// went up.
class ScrollUpDownDelegate {
  public:
    virtual ~ScrollUpDownDelegate() = default;
    virtual void didScroll(int direction) = 0;

    // The lists' rule: compare offset `y` with the previous one, tell the delegate when they
    // differ, then remember `y`. An unchanged offset tells nothing.
    static void report(const std::weak_ptr<ScrollUpDownDelegate>& delegate, double& lastContentOffset,
                       double y) {
        if (lastContentOffset != y) {
            if (auto target = delegate.lock()) {
                target->didScroll(lastContentOffset > y ? 0 : 1);
            }
        }
        lastContentOffset = y;
    }
};
