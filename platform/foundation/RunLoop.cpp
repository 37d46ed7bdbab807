/*
 * Runs the main thread's queue and timers under one mutex. Timers sit in a map keyed by deadline
 * and then making order, so the first entry is always the next due. Every callback, queued work
 * and released block runs or is destroyed with the lock released, so it may call back into the
 * loop. The iterate method does due work, then sleeps on a condition variable, or in poll on an
 * eventfd plus caller descriptors, until new work, a wake, a stop or a deadline. The virtual clock
 * moves only through advance, and the real clock is offset by skipped_ after skipAhead.
 */
#include "platform/foundation/RunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace ui {
namespace {

// A repeating timer with no interval would spin; the platform clamps it the same way.
constexpr double kMinimumRepeatInterval = 0.0001;

// Seconds on the monotonic steady clock; the base of real-clock time in nowLocked.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

RunLoop& RunLoop::main() {
    // Never destroyed: timers and queued work may reference other objects that are gone at exit.
    static RunLoop* loop = new RunLoop;
    return *loop;
}

RunLoop::~RunLoop() {
    if (wakeDescriptor_ >= 0)
        ::close(wakeDescriptor_);
}

void RunLoop::useVirtualClock(Date start) {
    Dropped dropped;  // destroyed after the lock is released
    std::lock_guard lock(mutex_);
    dropped = resetLocked();
    virtual_ = true;
    // Virtual time restarts at 0; currentDate adds it to start.
    virtualNow_ = 0;
    virtualStart_ = start;
}

void RunLoop::useRealClock() {
    Dropped dropped;  // destroyed after the lock is released
    std::lock_guard lock(mutex_);
    dropped = resetLocked();
    virtual_ = false;
}

bool RunLoop::isVirtual() const {
    std::lock_guard lock(mutex_);
    return virtual_;
}

double RunLoop::now() const {
    std::lock_guard lock(mutex_);
    return nowLocked();
}

double RunLoop::nowLocked() const {
    // The real clock adds skipped_, so skipAhead moves now() forward without touching the steady
    // clock; the virtual clock reads only the stored value.
    return virtual_ ? virtualNow_ : steadySeconds() + skipped_;
}

Date RunLoop::currentDate() const {
    std::lock_guard lock(mutex_);
    if (virtual_)
        return virtualStart_ + std::chrono::duration<double>{virtualNow_};
    // The wall date adds skipped_ as well, so a skip moves now() and currentDate() together.
    return std::chrono::time_point_cast<Date::duration>(std::chrono::system_clock::now()) +
           std::chrono::duration<double>{skipped_};
}

RunLoop::Dropped RunLoop::resetLocked() {
    Dropped dropped;
    for (auto& [key, timer] : timers_) {
        // Each timer is marked no longer valid, and its block moves into dropped so its captures
        // are destroyed outside the lock.
        timer->valid_ = false;
        dropped.blocks.push_back(std::move(timer->block_));
    }
    dropped.timers.swap(timers_);
    dropped.queue.swap(queue_);
    // Stop and wake flags are cleared too, so one left from before cannot end the next run().
    stopRequested_ = false;
    wakeRequested_ = false;
    return dropped;
}

void RunLoop::advance(double seconds) {
    double target;
    {
        std::lock_guard lock(mutex_);
        if (!virtual_)
            throw std::logic_error("RunLoop::advance needs the virtual clock");
        // Negative seconds clamp to 0: time never moves back, but work and timers already due
        // still run.
        target = virtualNow_ + std::max(0.0, seconds);
    }
    drainQueue();
    // Each firing sets virtualNow_ to the timer's deadline, so what it schedules counts from
    // there; timers made by fired ones also fire here if they come due by target.
    while (fireNextDue(target))
        drainQueue();
    {
        std::lock_guard lock(mutex_);
        // Time lands on target even when no timer fired on the way; max keeps it from going back
        // if it is already past.
        virtualNow_ = std::max(virtualNow_, target);
    }
    // A final drain runs work queued since the last one, now seeing the final time.
    drainQueue();
}

void RunLoop::skipAhead(double seconds) {
    // On the virtual clock a skip is the same as advance.
    if (isVirtual()) {
        advance(seconds);
        return;
    }
    const double target = now() + std::max(0.0, seconds);
    drainQueue();
    for (;;) {
        {
            // Time jumps to the timer's deadline, so what it schedules counts from there.
            std::lock_guard lock(mutex_);
            if (timers_.empty() || timers_.begin()->first.first > target)
                break;
            // skipped_ grows by the gap to the deadline, so the clock reads that deadline when the
            // timer fires. Example: now 10, deadline 70, target 610 adds 60 here, then about 540
            // after the loop.
            skipped_ += std::max(0.0, timers_.begin()->first.first - nowLocked());
        }
        // The limit is target, so a repeating timer whose next deadline is still within target
        // fires again in this loop.
        fireNextDue(target);
        drainQueue();
    }
    {
        std::lock_guard lock(mutex_);
        skipped_ += std::max(0.0, target - nowLocked());
    }
    drainQueue();
}

void RunLoop::async(Work work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    // Ends a wait in iterate, whether it sleeps on the condition variable or in poll.
    notifyWaiter();
}

std::shared_ptr<Timer> RunLoop::asyncAfter(double delay, Work work) {
    // A one-shot timer without a target; the Timer argument is not used.
    return makeTimer(delay, false, {}, false, [work = std::move(work)](Timer&) { work(); });
}

std::shared_ptr<Timer> RunLoop::perform(std::weak_ptr<const void> target, double delay, Work work) {
    // Marked as having a target so that cancelPerforms can find it.
    return makeTimer(delay, false, std::move(target), true, [work = std::move(work)](Timer&) { work(); });
}

void RunLoop::cancelPerforms(const void* target) {
    std::vector<std::shared_ptr<Timer>> matching;
    {
        std::lock_guard lock(mutex_);
        // Matching timers are copied out under the lock and invalidated after it is released, so
        // invalidate runs without mutex_ held.
        for (auto& [key, timer] : timers_)
            if (timer->hasTarget_ && timer->targetKey_ == target)
                matching.push_back(timer);
    }
    for (auto& timer : matching)
        timer->invalidate();
}

std::shared_ptr<Timer> RunLoop::schedule(double interval, bool repeats, Timer::Block block) {
    return makeTimer(interval, repeats, {}, false, std::move(block));
}

std::shared_ptr<Timer> RunLoop::schedule(double interval, std::weak_ptr<const void> target, bool repeats,
                                         Timer::Block block) {
    return makeTimer(interval, repeats, std::move(target), true, std::move(block));
}

std::shared_ptr<Timer> RunLoop::makeTimer(double interval, bool repeats, std::weak_ptr<const void> target,
                                          bool hasTarget, Timer::Block block) {
    // NaN, infinite and negative intervals become 0, so a one-shot timer is due at once.
    if (!std::isfinite(interval) || interval < 0)
        interval = 0;
    if (repeats)
        interval = std::max(interval, kMinimumRepeatInterval);
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard lock(mutex_);
        // The sequence number, taken under the lock, makes every key unique and orders equal
        // deadlines by making order.
        timer = std::make_shared<Timer>(*this, interval, repeats, std::move(target), hasTarget,
                                        std::move(block), nextSequence_++);
        timer->deadline_ = nowLocked() + interval;
        timers_.emplace(Key{timer->deadline_, timer->sequence_}, timer);
    }
    // A waiting iterate must work out its wait again, since this deadline may come before the one
    // it sleeps toward.
    notifyWaiter();
    return timer;
}

void RunLoop::unschedule(Timer& timer) {
    std::shared_ptr<const Timer::Block> released;
    {
        std::lock_guard lock(mutex_);
        timer.valid_ = false;
        // Erases by the stored key; a timer already taken out, such as a fired one-shot or one
        // dropped by a reset, finds nothing to erase.
        timers_.erase(Key{timer.deadline_, timer.sequence_});
        released = std::move(timer.block_);
    }
    // The block's captures are released outside the lock: their destructors may use the run loop.
}

bool RunLoop::drainQueue() {
    bool ran = false;
    for (;;) {
        // Work is swapped out in batches so it runs without the lock and may queue more; the loop
        // ends only when a swap brings back nothing, so work queued by work runs in the same call.
        std::deque<Work> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(queue_);
        }
        if (batch.empty())
            return ran;
        for (auto& work : batch) {
            work();
            ran = true;
        }
    }
}

bool RunLoop::fireNextDue(double limit) {
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard lock(mutex_);
        auto first = timers_.begin();
        if (first == timers_.end() || first->first.first > limit)
            return false;
        timer = first->second;
        timers_.erase(first);
        double now = nowLocked();
        // On the virtual clock, firing moves time to the timer's deadline and never back.
        if (virtual_)
            now = virtualNow_ = std::max(virtualNow_, timer->deadline_);
        if (timer->repeats_) {
            // Missed firings are skipped: the next one is the first interval boundary after now.
            double missed = std::floor((now - timer->deadline_) / timer->interval_);
            timer->deadline_ += timer->interval_ * (std::max(0.0, missed) + 1);
            // Rescheduled before invoke, so a block that invalidates its own timer erases this new
            // key.
            timers_.emplace(Key{timer->deadline_, timer->sequence_}, timer);
        } else {
            timer->valid_ = false;
        }
    }
    timer->invoke();
    if (!timer->repeats_) {
        // Declared before the lock, so the one-shot's block and its captures are destroyed after
        // the lock is released.
        std::shared_ptr<const Timer::Block> released;
        std::lock_guard lock(mutex_);
        released = std::move(timer->block_);
    }
    return true;
}

bool RunLoop::doDueWork() {
    bool ran = drainQueue();
    // The limit is read once: timers that come due while firing wait for the next pass.
    const double limit = now();
    while (fireNextDue(limit)) {
        ran = true;
        drainQueue();
    }
    return ran;
}

void RunLoop::run() {
    // A stop made before this call is kept for it: clearing it here would lose one that another
    // thread made just before the loop started.
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopRequested_) {
                stopRequested_ = false;
                return;
            }
        }
        // endOnStop lets a stop end the wait as well.
        iterate(std::nullopt, true);
    }
}

void RunLoop::runOnce(std::optional<double> maxWait) {
    iterate(maxWait, false);
}

void RunLoop::runOnce(std::optional<double> maxWait, std::span<const int> readable) {
    iterate(maxWait, false, readable);
}

void RunLoop::iterate(std::optional<double> maxWait, bool endOnStop, std::span<const int> readable) {
    // When anything ran, the iteration ends without waiting.
    if (doDueWork())
        return;
    {
        std::unique_lock lock(mutex_);
        const auto stopping = [&] { return endOnStop && stopRequested_; };
        // The virtual clock never waits; pending work or a stop also returns at once.
        if (virtual_ || !queue_.empty() || stopping())
            return;
        std::optional<double> wait = maxWait;
        if (!timers_.empty()) {
            // The wait is cut to the earliest deadline. Example: maxWait 5 with a timer due in 2
            // waits 2; with no maxWait it waits exactly until the deadline.
            double untilDeadline = std::max(0.0, timers_.begin()->first.first - nowLocked());
            wait = wait ? std::min(*wait, untilDeadline) : untilDeadline;
        }
        auto ready = [&] { return !queue_.empty() || wakeRequested_ || stopping(); };
        if (!readable.empty()) {
            // Checked first because poll does not see the condition variable: work, a wake or a
            // stop already present would otherwise be slept through.
            if (!ready())
                waitForInput(lock, wait, readable);
        } else if (wait) {
            wake_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, *wait)), ready);
        } else {
            wake_.wait(lock, ready);
        }
        // A wake request is used up by the wait it ended.
        wakeRequested_ = false;
    }
    // Runs what the wait ended for: due timers or new work.
    doDueWork();
}

void RunLoop::waitForInput(std::unique_lock<std::mutex>& lock, std::optional<double> wait,
                           std::span<const int> readable) {
    if (wakeDescriptor_ < 0)
        wakeDescriptor_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeDescriptor_ < 0) {
        // No descriptor to wake with: look at the input again soon.
        wake_.wait_for(lock, std::chrono::duration<double>(std::min(wait.value_or(0.01), 0.01)));
        return;
    }
    std::vector<pollfd> watched;
    watched.push_back({wakeDescriptor_, POLLIN, 0});
    for (int descriptor : readable)
        watched.push_back({descriptor, POLLIN, 0});
    // A wake-up left from an earlier wait is stale: what it announced was done then.
    std::uint64_t count = 0;
    // Reading an eventfd resets its counter; with nothing pending the nonblocking read fails with
    // EAGAIN, which also ends the loop.
    while (::read(wakeDescriptor_, &count, sizeof count) < 0 && errno == EINTR) {
    }
    // Set while the lock is held: whoever queues work after this point writes the descriptor.
    waitingOnDescriptors_ = true;
    lock.unlock();
    int timeout = -1;
    if (wait)
        timeout = static_cast<int>(std::ceil(std::clamp(*wait, 0.0, 86400.0) * 1000));
    ::poll(watched.data(), watched.size(), timeout);
    waitingOnDescriptors_ = false;
    lock.lock();
}

void RunLoop::notifyWaiter() {
    wake_.notify_all();
    // Written only while a waiter is in poll; waitForInput empties the counter before each poll.
    if (waitingOnDescriptors_) {
        const std::uint64_t one = 1;
        while (::write(wakeDescriptor_, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    notifyWaiter();
}

void RunLoop::wakeUp() {
    {
        std::lock_guard lock(mutex_);
        wakeRequested_ = true;
    }
    notifyWaiter();
}

// The token's deleter runs when its last copy is destroyed, lowering the count and waking
// waitForBackgroundWork; it captures this, so the loop must outlive every token.
std::shared_ptr<void> RunLoop::beginBackgroundWork() {
    {
        std::lock_guard lock(mutex_);
        ++backgroundWork_;
    }
    return std::shared_ptr<void>(nullptr, [this](void*) {
        {
            std::lock_guard lock(mutex_);
            --backgroundWork_;
        }
        backgroundDone_.notify_all();
    });
}

std::size_t RunLoop::backgroundWorkCount() const {
    std::lock_guard lock(mutex_);
    return backgroundWork_;
}

bool RunLoop::waitForBackgroundWork(double seconds) {
    std::unique_lock lock(mutex_);
    // True at once when none is outstanding; false when the time runs out with work left.
    return backgroundDone_.wait_for(lock, std::chrono::duration<double>(seconds),
                                    [this] { return backgroundWork_ == 0; });
}

std::optional<double> RunLoop::nextDeadline() const {
    std::lock_guard lock(mutex_);
    if (timers_.empty())
        return std::nullopt;
    // Map order puts the earliest deadline first.
    return timers_.begin()->first.first;
}

std::size_t RunLoop::timerCount() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

std::size_t RunLoop::pendingWorkCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace ui
