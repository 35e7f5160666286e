/*
 * Exercises RunLoop::main(): one-shot and repeating timers under a manual clock, cancellation from
 * callbacks, draining of work that work posts, run_until with background tasks and a real-time
 * limit, the order of the input, task and frame hooks within a turn, the wake hook, which thread
 * counts as the loop thread, and that ending a ManualClockScope drops its timers. The fixture
 * pairs the shared main loop with a fresh manual clock. advance_and_drain clears the fired log,
 * moves the clock and drains, returning only what fired in that step.
 */
#include "platform/dispatch/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"
#include "tests/support/ManualClockScope.h"

namespace lx {
namespace {

using test::ManualClockScope;

constexpr double kLoopGenerousSeconds = 30;

class RunLoopTest : public ::testing::Test {
protected:
    RunLoop& loop = RunLoop::main();
    ManualClockScope time;
    std::vector<std::string> fired;

    // Copies name into the callback, so the callback outlives the argument; each firing appends it
    // to fired.
    std::function<void()> record(std::string name) {
        return [this, name] { fired.push_back(name); };
    }
    // Clearing first makes the returned list just the callbacks fired by this step.
    std::vector<std::string> advance_and_drain(double seconds) {
        fired.clear();
        time.advance(seconds);
        loop.drain();
        return fired;
    }
};

TEST_F(RunLoopTest, OneShotTimersFireInDueOrderThenAddOrder) {
    loop.add_timer(3, record("c"));
    loop.add_timer(1, record("a1"));
    loop.add_timer(2, record("b"));
    loop.add_timer(1, record("a2"));
    const TimerId cancelled = loop.add_timer(1.5, record("cancelled"));
    // Cancelled before any drain, so it must stay silent even after 1.5 seconds pass.
    loop.cancel_timer(cancelled);

    // The clock has not moved yet, so nothing is due.
    loop.drain();
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(advance_and_drain(0.999).empty());
    // Total 1.0: a1 and a2 share a due time and fire in the order they were added.
    EXPECT_EQ(advance_and_drain(0.001), (std::vector<std::string>{"a1", "a2"}));
    // Total 2.5: b, due at 2, fires; the cancelled timer at 1.5 does not.
    EXPECT_EQ(advance_and_drain(1.5), (std::vector<std::string>{"b"}));
    EXPECT_EQ(advance_and_drain(0.5), (std::vector<std::string>{"c"}));
    // One-shot timers are removed once they fire.
    EXPECT_TRUE(advance_and_drain(100).empty());
}

TEST_F(RunLoopTest, OneJumpFiresEveryDueTimerInDueOrder) {
    loop.add_timer(2, record("b"));
    // A delay of 0 is due at once but still fires only on a drain.
    loop.add_timer(0, record("now"));
    loop.add_timer(1, record("a"));
    // All three are due at t=5 and fire in a single drain, ordered by due time rather than by add
    // order.
    EXPECT_EQ(advance_and_drain(5), (std::vector<std::string>{"now", "a", "b"}));
}

TEST_F(RunLoopTest, RepeatingTimerTicksEachPeriodAndKeepsItsPhase) {
    int ticks = 0;
    // The third argument is the period, 1 second; the first tick is due at 1.
    const TimerId id = loop.add_timer(
        1, [&] { ++ticks; }, 1);
    const struct {
        double advance;
        int ticks;
    } steps[] = {{0.5, 0},
                 {0.5, 1},
                 {1, 2},
                 {0.999, 2},
                 {0.001, 3},
                 // A jump over several periods fires once; the next tick stays on the grid.
                 {3.5, 4},
                 {0.5, 5}};
    // Cumulative times are 0.5, 1, 2, 2.999, 3, 6.5 and 7. The jump to 6.5 passes the ticks due at
    // 4, 5 and 6 but fires once, and the next tick is due at 7, on the 1-second grid, not at 7.5.
    for (const auto& step : steps) {
        time.advance(step.advance);
        loop.drain();
        EXPECT_EQ(ticks, step.ticks) << "at " << time.now();
    }
    // After cancellation no tick fires, even over ten periods.
    loop.cancel_timer(id);
    time.advance(10);
    loop.drain();
    EXPECT_EQ(ticks, 5);
}

TEST_F(RunLoopTest, TimerCancelledByAnEarlierCallbackDoesNotFire) {
    // Zero until the next line sets it; the first callback reads second by reference only when it
    // fires.
    TimerId second = 0;
    int self_ticks = 0;
    TimerId self = 0;
    // Added first with the same due time, so it runs before second and cancels it within the same
    // drain.
    loop.add_timer(1, [&] { loop.cancel_timer(second); });
    second = loop.add_timer(1, record("second"));
    self = loop.add_timer(
        1,
        [&] {
            ++self_ticks;
            // Cancelling itself inside its own callback stops the repeat; self_ticks stays at 1
            // across 5 periods.
            loop.cancel_timer(self);
        },
        1);
    advance_and_drain(5);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(self_ticks, 1);
}

TEST_F(RunLoopTest, DrainRunsWorkThatTasksAndTimersPost) {
    int chain = 0;
    // step reposts itself by reference until it has run 50 times, then adds a zero-delay timer;
    // one drain must keep going until no work is left, that timer included.
    std::function<void()> step = [&] {
        if (++chain < 50)
            loop.post(step);
        else
            loop.add_timer(0, record("timer from task"));
    };
    loop.post(step);
    // Due at 1, so the first drain skips it; once it fires, the task it posts must run in that
    // same drain.
    loop.add_timer(1, [&] { loop.post(record("task from timer")); });
    loop.drain();
    EXPECT_EQ(chain, 50);
    // Only the zero-delay timer fires, because the clock has not moved.
    EXPECT_EQ(fired, (std::vector<std::string>{"timer from task"}));
    EXPECT_EQ(advance_and_drain(1), (std::vector<std::string>{"task from timer"}));
}

TEST_F(RunLoopTest, TasksRunInPostingOrder) {
    for (int i = 0; i < 5; ++i)
        loop.post(record(std::to_string(i)));
    loop.drain();
    EXPECT_EQ(fired, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
}

TEST_F(RunLoopTest, RunUntilSeesWorkOfBackgroundTasks) {
    bool posted = false;
    // The pool task reaches the main loop through main_async; run_until turns the loop until the
    // predicate holds.
    DispatchQueue::global()->async([&] { main_async([&] { posted = true; }); });
    EXPECT_TRUE(loop.run_until([&] { return posted; }, kLoopGenerousSeconds));

    // State set on another thread without any post is seen as well.
    std::atomic<bool> set{false};
    DispatchQueue::global()->async([&] { set = true; });
    // Nothing is posted here, so run_until must recheck the predicate on its own.
    EXPECT_TRUE(loop.run_until([&] { return set.load(); }, kLoopGenerousSeconds));
}

TEST_F(RunLoopTest, RunUntilTimesOutInRealTimeWhileManualTimeStands) {
    bool fired_timer = false;
    loop.add_timer(0.01, [&] { fired_timer = true; });
    // 0.05 seconds of real time pass while the manual clock stands still, so the timer never
    // becomes due and run_until gives up.
    EXPECT_FALSE(loop.run_until([&] { return fired_timer; }, 0.05));
    // Now due; run_until fires it on its first turn.
    time.advance(0.01);
    EXPECT_TRUE(loop.run_until([&] { return fired_timer; }, kLoopGenerousSeconds));
}

TEST_F(RunLoopTest, AdvancingTheClockFromAnotherThreadWakesRun) {
    // Only this timer's quit ends run(). The clock moves on another thread, so run must wake when
    // the clock changes rather than sleep until a real-time deadline.
    loop.add_timer(10, [&] { loop.quit(); });
    std::thread mover([&] { time.advance(10); });
    loop.run();
    mover.join();
}

TEST_F(RunLoopTest, TurnCallsInputThenTasksThenFrame) {
    std::vector<std::string> order;
    // max_wait is in seconds; the hook checks that it lies between 0 and 1.
    loop.set_input_hook([&](double max_wait) {
        EXPECT_GE(max_wait, 0);
        EXPECT_LE(max_wait, 1);
        order.push_back("input");
    });
    loop.set_frame_hook([&] { order.push_back("frame"); });
    // Quitting from the task ends run after a single turn, and the frame hook is still called in
    // that turn.
    loop.post([&] {
        order.push_back("task");
        loop.quit();
    });
    loop.run();
    // Clearing the hooks keeps later tests on the shared main loop from calling them.
    loop.set_input_hook(nullptr);
    loop.set_frame_hook(nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"input", "task", "frame"}));
}

TEST_F(RunLoopTest, PostsFromOtherThreadsCallTheWakeHook) {
    std::atomic<int> wakes{0};
    loop.set_wake_hook([&] { ++wakes; });
    std::thread poster([&] { loop.post([] {}); });
    poster.join();
    loop.set_wake_hook(nullptr);
    // Runs the posted empty task so it does not carry over into later tests.
    loop.drain();
    // At least one, because other wakes may also call the hook.
    EXPECT_GE(wakes.load(), 1);
}

TEST_F(RunLoopTest, LoopThreadIsTheOneRunningIt) {
    EXPECT_TRUE(loop.is_loop_thread());  // idle: the process's main thread
    std::atomic<bool> on_pool{true};
    bool checked = false;
    DispatchQueue::global()->async([&] {
        on_pool = loop.is_loop_thread();
        main_async([&] { checked = loop.is_loop_thread(); });
    });
    // run_until on the main thread runs the main_async block, so checked is set there.
    EXPECT_TRUE(loop.run_until([&] { return checked; }, kLoopGenerousSeconds));
    EXPECT_FALSE(on_pool.load());

    // A test may run the loop on a thread of its own; while it does, that is the loop thread.
    std::atomic<bool> helper_is_loop{false};
    std::atomic<bool> other_is_loop{true};
    // While helper drains the loop it is the loop thread; a thread started inside its task is not.
    std::thread helper([&] {
        loop.post([&] {
            helper_is_loop = loop.is_loop_thread();
            std::thread other([&] { other_is_loop = loop.is_loop_thread(); });
            other.join();
        });
        loop.drain();
    });
    helper.join();
    EXPECT_TRUE(helper_is_loop.load());
    EXPECT_FALSE(other_is_loop.load());
}

TEST(ManualClockScopeTest, EndingTheScopeDropsTimersAndRestoresTheClock) {
    // Saved so the test can check that the clock is restored after the scope ends.
    const auto steady = Clock::current();
    bool fired = false;
    {
        ManualClockScope time(100);
        EXPECT_EQ(Clock::now_seconds(), 100);
        // Due at 105 on the manual clock.
        RunLoop::main().add_timer(5, [&] { fired = true; });
    }
    EXPECT_EQ(Clock::current(), steady);
    ManualClockScope time;
    // A new manual clock is moved far past 105; fired staying false shows the old scope's timer
    // was dropped rather than moved onto the new clock.
    time.advance(1000);
    RunLoop::main().drain();
    EXPECT_FALSE(fired);
}

}  // namespace
}  // namespace lx
