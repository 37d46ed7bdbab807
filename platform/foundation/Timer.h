#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace ui {

class RunLoop;

// A one-shot or repeating timer of a run loop. The run loop keeps a scheduled timer alive until it
// has fired for the last time or is invalidated; a timer made with a target holds it weakly and
// stops for good once the target is gone, so a destroyed owner is never called.
class Timer : public std::enable_shared_from_this<Timer> {
  public:
    using Block = std::function<void(Timer&)>;

    // Scheduled on the main run loop, first firing `interval` seconds from now.
    static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, Block block);
    static std::shared_ptr<Timer> scheduledTimer(double interval, std::weak_ptr<const void> target,
                                                 bool repeats, Block block);

    // Stops the timer for good and releases its block. Safe from inside the block.
    void invalidate();
    bool isValid() const { return valid_.load(); }
    // Calls the block now. The schedule of a repeating timer is unchanged; a one-shot timer is
    // invalidated afterwards, as if it had fired.
    void fire();

    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }
    // When the timer fires next, on its run loop's clock (seconds).
    double fireTime() const;
    // The target's address as a key for cancelling delayed calls (nullptr when none).
    const void* targetKey() const { return targetKey_; }

    Timer(RunLoop& loop, double interval, bool repeats, std::weak_ptr<const void> target, bool hasTarget,
          Block block, std::uint64_t sequence);

  private:
    friend class RunLoop;
    void invoke();

    RunLoop& loop_;
    double interval_;
    bool repeats_;
    std::weak_ptr<const void> target_;
    bool hasTarget_;
    const void* targetKey_;
    std::shared_ptr<const Block> block_;
    std::uint64_t sequence_;
    double deadline_ = 0;  // guarded by the run loop's mutex
    std::atomic<bool> valid_{true};
};

}  // namespace ui
