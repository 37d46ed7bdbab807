#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Timer.h"

namespace {

using ui::RunLoop;
using ui::Timer;

class RunLoopTest : public ::testing::Test {
  protected:
    void SetUp() override { loop.useVirtualClock(); }
    void TearDown() override { loop.useRealClock(); }

    RunLoop& loop = RunLoop::main();
    std::vector<std::string> fired;
};

TEST_F(RunLoopTest, TimersFireInDeadlineOrderAndEqualDeadlinesInOrderMade) {
    struct Case {
        const char* name;
        double delay;
    };
    const Case cases[] = {{"a", 3}, {"b", 1}, {"c", 2}, {"d", 1}, {"e", 0}, {"f", 2.5}};
    for (const auto& c : cases) {
        Timer::scheduledTimer(c.delay, false, [this, name = c.name](Timer&) { fired.push_back(name); });
    }
    loop.advance(2);
    EXPECT_EQ(fired, (std::vector<std::string>{"e", "b", "d", "c"}));
    loop.advance(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"e", "b", "d", "c", "f", "a"}));
    EXPECT_EQ(loop.timerCount(), 0u);
}

TEST_F(RunLoopTest, TimerSeesItsOwnDeadlineAsTheClock) {
    std::vector<double> times;
    Timer::scheduledTimer(1.5, false, [&](Timer&) { times.push_back(loop.now()); });
    Timer::scheduledTimer(4, false, [&](Timer&) { times.push_back(loop.now()); });
    loop.advance(10);
    EXPECT_EQ(times, (std::vector<double>{1.5, 4}));
    EXPECT_EQ(loop.now(), 10);
}

TEST_F(RunLoopTest, RepeatingTimerRepeatsUntilInvalidated) {
    std::vector<double> times;
    auto timer = Timer::scheduledTimer(2, true, [&](Timer& t) {
        times.push_back(loop.now());
        if (times.size() == 3)
            t.invalidate();
    });
    loop.advance(5);
    EXPECT_EQ(times, (std::vector<double>{2, 4}));
    EXPECT_TRUE(timer->isValid());
    loop.advance(100);
    EXPECT_EQ(times, (std::vector<double>{2, 4, 6}));
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(loop.timerCount(), 0u);
}

TEST_F(RunLoopTest, InvalidatedTimerNeverFiresAndReleasesItsBlock) {
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    auto timer = Timer::scheduledTimer(1, true, [captured](Timer&) { ++*captured; });
    captured.reset();
    timer->invalidate();
    loop.advance(10);
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, FireCallsAtOnceAndKeepsARepeatingSchedule) {
    int count = 0;
    auto repeating = Timer::scheduledTimer(5, true, [&](Timer&) { ++count; });
    auto once = Timer::scheduledTimer(5, false, [&](Timer&) { count += 100; });
    repeating->fire();
    once->fire();
    EXPECT_EQ(count, 101);
    EXPECT_TRUE(repeating->isValid());
    EXPECT_FALSE(once->isValid());
    loop.advance(5);
    EXPECT_EQ(count, 102);
}

TEST_F(RunLoopTest, TimerWithTargetStopsOnceTheTargetIsGone) {
    auto owner = std::make_shared<int>(7);
    int count = 0;
    auto timer = Timer::scheduledTimer(1, owner, true, [&](Timer&) { ++count; });
    loop.advance(2);
    EXPECT_EQ(count, 2);
    owner.reset();
    loop.advance(5);
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(loop.timerCount(), 0u);
}

TEST_F(RunLoopTest, AsyncAfterRunsOnceAndCanBeCancelled) {
    loop.asyncAfter(3, [&] { fired.push_back("kept"); });
    auto cancelled = loop.asyncAfter(3, [&] { fired.push_back("cancelled"); });
    cancelled->invalidate();
    loop.advance(2.999);
    EXPECT_TRUE(fired.empty());
    loop.advance(0.001);
    loop.advance(30);
    EXPECT_EQ(fired, (std::vector<std::string>{"kept"}));
}

TEST_F(RunLoopTest, DelayedCallsSkipAGoneTargetAndCancelByTarget) {
    auto alive = std::make_shared<int>(1);
    auto gone = std::make_shared<int>(2);
    auto cancelled = std::make_shared<int>(3);
    loop.perform(alive, 1, [&] { fired.push_back("alive"); });
    loop.perform(gone, 1, [&] { fired.push_back("gone"); });
    loop.perform(cancelled, 1, [&] { fired.push_back("cancelled"); });
    loop.perform(cancelled, 2, [&] { fired.push_back("cancelled later"); });
    gone.reset();
    loop.cancelPerforms(cancelled.get());
    loop.advance(5);
    EXPECT_EQ(fired, (std::vector<std::string>{"alive"}));
}

TEST_F(RunLoopTest, MainQueueIsDrainedAfterEachTimer) {
    Timer::scheduledTimer(1, false, [&](Timer&) {
        fired.push_back("first timer");
        loop.async([&] { fired.push_back("work of first"); });
        loop.asyncAfter(0, [&] { fired.push_back("zero delay from first"); });
    });
    Timer::scheduledTimer(1, false, [&](Timer&) { fired.push_back("second timer"); });
    loop.async([&] { fired.push_back("queued before"); });
    loop.advance(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"queued before", "first timer", "work of first",
                                               "second timer", "zero delay from first"}));
}

// Cancels its delayed calls when it goes, as owners of timers do.
struct CancelsWhenDestroyed {
    ~CancelsWhenDestroyed() { RunLoop::main().cancelPerforms(this); }
};

TEST_F(RunLoopTest, CapturesReleasedByTheLoopMayUseTheLoop) {
    // The last owner of each object is a block or a piece of work the loop drops: after a one-shot
    // timer fired, and when a clock switch clears the loop.
    auto captureIn = [](auto&& schedule) {
        auto owner = std::make_shared<CancelsWhenDestroyed>();
        std::weak_ptr<CancelsWhenDestroyed> watch = owner;
        schedule([owner] {});
        return watch;
    };
    auto fired = captureIn([&](RunLoop::Work work) { loop.asyncAfter(1, std::move(work)); });
    loop.advance(1);
    EXPECT_TRUE(fired.expired());

    auto pendingTimer = captureIn([&](RunLoop::Work work) { loop.asyncAfter(5, std::move(work)); });
    auto pendingWork = captureIn([&](RunLoop::Work work) { loop.async(std::move(work)); });
    loop.useVirtualClock();
    EXPECT_TRUE(pendingTimer.expired());
    EXPECT_TRUE(pendingWork.expired());
}

TEST_F(RunLoopTest, WorkFromAnotherThreadRunsOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            loop.async([&] { ranOn.push_back(std::this_thread::get_id()); });
    });
    worker.join();
    EXPECT_TRUE(ranOn.empty());
    loop.advance(0);
    ASSERT_EQ(ranOn.size(), 3u);
    for (auto id : ranOn)
        EXPECT_EQ(id, mainThread);
}

TEST_F(RunLoopTest, VirtualDateMovesWithTheClock) {
    const auto start = ui::fromTimeIntervalSince1970(1706661000);
    loop.useVirtualClock(start);
    EXPECT_EQ(ui::now(), start);
    loop.advance(90);
    EXPECT_EQ(ui::timeIntervalSince1970(ui::now()), 1706661090);
}

TEST_F(RunLoopTest, AdvanceNeedsTheVirtualClock) {
    loop.useRealClock();
    EXPECT_THROW(loop.advance(1), std::logic_error);
}

TEST(RunLoopRealClockTest, RunReturnsWhenAnotherThreadHandsOverStop) {
    RunLoop& loop = RunLoop::main();
    loop.useRealClock();
    std::thread::id ranOn;
    std::thread worker([&] {
        loop.async([&] {
            ranOn = std::this_thread::get_id();
            loop.stop();
        });
    });
    loop.run();
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// Runs `run()` with a safety net: should it miss the stop it was given, a later stop ends it after
// a generous bound, so a fault fails the test instead of hanging it. Returns whether it had to.
bool runNeedingRescue(RunLoop& loop) {
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;
    std::atomic<bool> rescued{false};
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!returned.wait_for(lock, std::chrono::seconds(10), [&] { return done; })) {
            rescued = true;
            loop.stop();
        }
    });
    loop.run();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    returned.notify_all();
    watchdog.join();
    return rescued;
}

TEST(RunLoopRealClockTest, StopFromAnotherThreadEndsRunWhetherMadeBeforeOrDuring) {
    RunLoop& loop = RunLoop::main();
    struct Case {
        const char* name;
        bool joinBeforeRun;  // otherwise the stop races with the start of run()
    };
    const Case cases[] = {{"before run starts", true}, {"while run starts", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loop.useRealClock();
        std::thread stopper([&] { loop.stop(); });
        if (c.joinBeforeRun)
            stopper.join();
        EXPECT_FALSE(runNeedingRescue(loop));
        if (stopper.joinable())
            stopper.join();
    }
}

TEST(RunLoopRealClockTest, AStopEndsOnlyOneRun) {
    RunLoop& loop = RunLoop::main();
    loop.useRealClock();
    std::thread([&] { loop.stop(); }).join();
    EXPECT_FALSE(runNeedingRescue(loop));
    // The stop was used up: the next run goes on until the work below stops it.
    bool ran = false;
    std::thread worker([&] {
        loop.async([&] {
            ran = true;
            loop.stop();
        });
    });
    EXPECT_FALSE(runNeedingRescue(loop));
    worker.join();
    EXPECT_TRUE(ran);
}

TEST(RunLoopRealClockTest, RunOnceWaitsDespiteAStopMeantForRun) {
    // A host that drives the loop with runOnce alone must keep waiting between passes, not spin.
    RunLoop& loop = RunLoop::main();
    loop.useRealClock();
    std::thread([&] { loop.stop(); }).join();
    bool fired = false;
    loop.asyncAfter(0.02, [&] { fired = true; });
    int passes = 0;
    while (!fired) {
        loop.runOnce();
        ++passes;
    }
    // One pass waits for the deadline; a second covers a wait that ends a hair early.
    EXPECT_LE(passes, 3);
    // The stop is still there for run().
    EXPECT_FALSE(runNeedingRescue(loop));
}

TEST(RunLoopRealClockTest, RunOnceFiresADueTimer) {
    RunLoop& loop = RunLoop::main();
    loop.useRealClock();
    bool fired = false;
    loop.asyncAfter(0, [&] { fired = true; });
    while (!fired)
        loop.runOnce();
    EXPECT_EQ(loop.timerCount(), 0u);
}

TEST(RunLoopRealClockTest, SkipAheadFiresWhatComesDueInOrderEachAtItsDeadline) {
    RunLoop& loop = RunLoop::main();
    loop.useRealClock();
    const double start = loop.now();
    const ui::Date startDate = loop.currentDate();
    std::vector<std::pair<std::string, double>> fired;  // name, seconds after the start
    auto note = [&](const char* name) { fired.emplace_back(name, loop.now() - start); };
    loop.asyncAfter(600, [&] { note("idle"); });
    loop.asyncAfter(300, [&] {
        note("first");
        // Counts from its maker's deadline: due at 650, within the skip.
        loop.asyncAfter(350, [&] { note("made on the way"); });
    });
    loop.asyncAfter(1000, [&] { note("later"); });

    loop.skipAhead(700);
    ASSERT_EQ(fired.size(), 3u);
    const std::pair<const char*, double> expected[] = {
        {"first", 300}, {"idle", 600}, {"made on the way", 650}};
    for (std::size_t i = 0; i < fired.size(); ++i) {
        EXPECT_EQ(fired[i].first, expected[i].first);
        // The real clock goes on meanwhile, so a firing may come a little after its deadline.
        EXPECT_GE(fired[i].second, expected[i].second);
        EXPECT_LT(fired[i].second, expected[i].second + 30);
    }
    EXPECT_GE(loop.now() - start, 700);
    EXPECT_GE(ui::timeIntervalBetween(loop.currentDate(), startDate), 700);
    EXPECT_EQ(loop.timerCount(), 1u);  // "later" waits for its time
    loop.useRealClock();
}

}  // namespace

// A loop with outside input (a display's connection) sleeps on it and on its own work at once:
// whichever comes first ends the wait, and nothing else does.
TEST(RunLoopRealClockTest, RunOnceOnDescriptorsWakesForInputOrWorkAndOtherwiseSleeps) {
    RunLoop& loop = RunLoop::main();
    loop.useRealClock();
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::vector<int> readable{ends[0]};
    struct Case {
        const char* name;
        std::function<void()> fromAnotherThread;
    };
    bool ran = false;
    const Case cases[] = {
        {"input on the descriptor", [&] { ASSERT_EQ(::write(ends[1], "x", 1), 1); }},
        {"work queued", [&] { loop.async([&] { ran = true; }); }},
        {"a wake-up", [&] { loop.wakeUp(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::thread other(c.fromAnotherThread);
        // Only what the other thread does ends this wait well before its limit; the limit turns a
        // wait that would never end into a failure.
        constexpr double kLimit = 20;
        const auto start = std::chrono::steady_clock::now();
        loop.runOnce(kLimit, readable);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::duration<double>(kLimit));
        other.join();
        if (&c == &cases[0]) {
            char byte;
            EXPECT_EQ(::read(ends[0], &byte, 1), 1);
        }
    }
    EXPECT_TRUE(ran);
    // With nothing to do it waits for its limit.
    const auto start = std::chrono::steady_clock::now();
    loop.runOnce(0.05, readable);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
    ::close(ends[0]);
    ::close(ends[1]);
}
