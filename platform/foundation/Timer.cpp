/*
 * Implements Timer on top of RunLoop: the static constructors schedule on the main loop, while
 * invalidation and the next deadline go through the loop and its mutex. The block sits behind a
 * shared pointer that invoke copies under that mutex, so a running block outlives its own release.
 */
#include "platform/foundation/Timer.h"

#include "platform/foundation/RunLoop.h"

namespace ui {

// The target key is taken once, here; a target already gone at construction gives nullptr.
Timer::Timer(RunLoop& loop, double interval, bool repeats, std::weak_ptr<const void> target, bool hasTarget,
             Block block, std::uint64_t sequence)
    : loop_(loop),
      interval_(interval),
      repeats_(repeats),
      target_(std::move(target)),
      hasTarget_(hasTarget),
      targetKey_(hasTarget_ ? target_.lock().get() : nullptr),
      block_(std::make_shared<const Block>(std::move(block))),
      sequence_(sequence) {}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block) {
    return RunLoop::main().schedule(interval, repeats, std::move(block));
}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, std::weak_ptr<const void> target, bool repeats,
                                             Block block) {
    return RunLoop::main().schedule(interval, std::move(target), repeats, std::move(block));
}

void Timer::invalidate() {
    loop_.unschedule(*this);
}

double Timer::fireTime() const {
    std::lock_guard lock(loop_.mutex_);
    return deadline_;
}

void Timer::fire() {
    if (!isValid())
        return;
    // Holds the timer alive through the block and invalidate, even if the run loop drops its
    // reference; the timer must already be owned by a shared_ptr.
    auto self = shared_from_this();
    invoke();
    if (!repeats_)
        invalidate();
}

void Timer::invoke() {
    std::shared_ptr<const Block> block;
    {
        std::lock_guard lock(loop_.mutex_);
        block = block_;
    }
    if (!block)
        return;
    // A vanished target stops the timer without its block ever being called.
    if (hasTarget_ && target_.expired()) {
        invalidate();
        return;
    }
    // The copy keeps the block alive even when it invalidates its own timer.
    (*block)(*this);
}

}  // namespace ui
