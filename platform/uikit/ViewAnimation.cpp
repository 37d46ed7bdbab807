/*
 * Runs animation blocks without interpolating anything. The block applies its final values at
 * once, while a process-wide stack of durations tells code inside it how long the animation is,
 * and only the completion is delayed on the main run loop. performWithoutAnimation pushes a zero
 * duration and raises a suppression depth that keeps areAnimationsEnabled false until it returns.
 * Both are a depth and a stack, so nested blocks of either kind restore the outer state when they
 * end.
 */
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/View.h"

namespace ui {

namespace {

// One state for the whole process. Inside nested blocks only the top entry of durations is
// visible, and the outer one comes back when the inner block returns.
struct AnimationState {
    bool enabled = true;
    int suppressed = 0;  // depth of performWithoutAnimation
    std::vector<double> durations;
};

AnimationState& animationState() {
    static AnimationState s;
    return s;
}

void runAnimation(double duration, double delay, const std::function<void()>& animations,
                  std::function<void(bool)> completion) {
    auto& s = animationState();
    // A zero or negative duration, or animations turned off, counts as no animation: 0 is pushed,
    // so code in the block reads 0 from inheritedAnimationDuration.
    bool animating = View::areAnimationsEnabled() && duration > 0;
    s.durations.push_back(animating ? duration : 0);
    if (animations) {
        animations();
    }
    s.durations.pop_back();
    DisplayTracker::markDirty();
    if (completion) {
        // Final values are already set; only the completion waits for the animation's time.
        double after = animating ? std::max(delay, 0.0) + duration : 0;
        RunLoop::main().asyncAfter(after, [completion = std::move(completion)] { completion(true); });
    }
}

}  // namespace

void View::animate(double duration, double delay, AnimationOptions options,
                   const std::function<void()>& animations, std::function<void(bool)> completion) {
    runAnimation(duration, delay, animations, std::move(completion));
}

void View::animate(double duration, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
    runAnimation(duration, 0, animations, std::move(completion));
}

void View::animateWithSpring(double duration, double delay, double dampingRatio, double velocity,
                             AnimationOptions options, const std::function<void()>& animations,
                             std::function<void(bool)> completion) {
    runAnimation(duration, delay, animations, std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()>& actions) {
    auto& s = animationState();
    ++s.suppressed;
    s.durations.push_back(0);
    if (actions) {
        actions();
    }
    s.durations.pop_back();
    --s.suppressed;
}

bool View::areAnimationsEnabled() {
    auto& s = animationState();
    return s.enabled && s.suppressed == 0;
}

void View::setAnimationsEnabled(bool enabled) {
    animationState().enabled = enabled;
}

double View::inheritedAnimationDuration() {
    auto& s = animationState();
    return s.durations.empty() ? 0 : s.durations.back();
}

}  // namespace ui
