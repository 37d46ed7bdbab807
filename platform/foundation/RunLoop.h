#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Timer.h"

namespace ui {

// The main thread's run loop: the main queue, timers and delayed calls. Everything but `async`,
// `wakeUp`, `stop` and the background-work count belongs to the main thread.
//
// Two clocks: the real one, and a virtual one for tests, where time moves only through
// `advance(seconds)`: due timers fire in deadline order (equal deadlines in the order the timers
// were made) and the main queue is drained after each one.
class RunLoop {
  public:
    using Work = std::function<void()>;

    static RunLoop& main();

    // Switches to virtual time starting at 0 seconds, with `start` as the wall date; drops every
    // timer and pending work so each test starts clean.
    void useVirtualClock(Date start = fromTimeIntervalSince1970(1'700'000'000.0));
    // Back to real time; drops every timer and pending work.
    void useRealClock();
    bool isVirtual() const;

    // Seconds on the run loop's clock (monotonic; starts at 0 on the virtual clock).
    double now() const;
    // The wall date: the system clock, or the virtual start date plus the virtual time elapsed.
    Date currentDate() const;

    // Virtual clock only: moves time forward, firing due timers and draining the main queue.
    void advance(double seconds);
    // Either clock: moves it (and the wall date) forward at once by `seconds`, firing the timers
    // that come due on the way in deadline order, each at its own deadline, as `advance` does. The
    // real clock keeps running from there: a program can be shown what ten idle minutes do.
    void skipAhead(double seconds);

    // Main queue. `async` may be called from any thread; the work runs on the main thread.
    void async(Work work);
    // Runs `work` once after `delay` seconds. The returned timer may be ignored or invalidated.
    std::shared_ptr<Timer> asyncAfter(double delay, Work work);
    // A delayed call on behalf of `target`: skipped when the target is gone by then, and cancelled
    // by `cancelPerforms(target)`.
    std::shared_ptr<Timer> perform(std::weak_ptr<const void> target, double delay, Work work);
    void cancelPerforms(const void* target);

    // Schedules a timer on this run loop (Timer::scheduledTimer uses the main one).
    std::shared_ptr<Timer> schedule(double interval, bool repeats, Timer::Block block);
    std::shared_ptr<Timer> schedule(double interval, std::weak_ptr<const void> target, bool repeats,
                                    Timer::Block block);

    // Runs until `stop()`: waits for the next deadline or a wake-up, then does the due work. Meant
    // for the real clock; on the virtual one time moves only through `advance`.
    void run();
    // One iteration: runs pending work and due timers; when there was nothing to run, waits (real
    // clock only) until the next deadline, new work, a wake-up or `maxWait` seconds, then runs what
    // is due.
    void runOnce(std::optional<double> maxWait = std::nullopt);
    // The same, but a wait also ends once one of `readable` (file descriptors: a display's
    // connection, a socket) has input, so that a loop with outside input can sleep until there is
    // something to do instead of looking again and again.
    void runOnce(std::optional<double> maxWait, std::span<const int> readable);
    // Any thread: makes `run()` return after the current iteration. A stop made while no `run()`
    // is going ends the next one; each stop ends one `run()`. `runOnce` neither waits less for a
    // stop nor uses it up.
    void stop();
    // Any thread: ends the current wait of `run`/`runOnce` early.
    void wakeUp();

    // Work done off the main thread whose answer comes back through `async`. The token is held
    // until the answer is queued (or the work is dropped); tests on the virtual clock wait for it so
    // the screens they look at are complete. Any thread.
    std::shared_ptr<void> beginBackgroundWork();
    std::size_t backgroundWorkCount() const;
    // Real time: blocks until no background work is outstanding, at most `seconds`; true when none is.
    bool waitForBackgroundWork(double seconds);

    // When the earliest timer is due, on this run loop's clock.
    std::optional<double> nextDeadline() const;
    std::size_t timerCount() const;
    std::size_t pendingWorkCount() const;

    RunLoop() = default;
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

  private:
    friend class Timer;
    using Key = std::pair<double, std::uint64_t>;  // deadline, then order of making

    // What a reset takes out of the loop. Work and blocks may hold objects whose destructors use
    // the run loop, so they are destroyed only once the lock is released.
    struct Dropped {
        std::deque<Work> queue;
        std::map<Key, std::shared_ptr<Timer>> timers;
        std::vector<std::shared_ptr<const Timer::Block>> blocks;
    };

    double nowLocked() const;
    Dropped resetLocked();
    std::shared_ptr<Timer> makeTimer(double interval, bool repeats, std::weak_ptr<const void> target,
                                     bool hasTarget, Timer::Block block);
    void unschedule(Timer& timer);
    bool drainQueue();
    // Fires the earliest timer due at or before `limit`; false when none is.
    bool fireNextDue(double limit);
    bool doDueWork();
    // One pass of `run` (endOnStop) or `runOnce`.
    void iterate(std::optional<double> maxWait, bool endOnStop, std::span<const int> readable = {});
    // Waits on `readable` and the wake-up descriptor; called with the lock held, returns with it.
    void waitForInput(std::unique_lock<std::mutex>& lock, std::optional<double> wait,
                      std::span<const int> readable);
    // Ends a wait: the condition variable's, or the descriptors' one.
    void notifyWaiter();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Work> queue_;
    std::map<Key, std::shared_ptr<Timer>> timers_;
    std::uint64_t nextSequence_ = 0;
    bool virtual_ = false;
    double virtualNow_ = 0;
    double skipped_ = 0;  // seconds the real clock was moved forward
    Date virtualStart_{};
    std::size_t backgroundWork_ = 0;
    std::condition_variable backgroundDone_;
    bool stopRequested_ = false;
    bool wakeRequested_ = false;
    int wakeDescriptor_ = -1;  // an eventfd, made for the first wait on descriptors
    std::atomic<bool> waitingOnDescriptors_{false};
};

}  // namespace ui
