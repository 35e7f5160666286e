#include "platform/dispatch/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Semaphore.h"
#include "tests/support/SerialProbe.h"

namespace lx {
namespace {

constexpr double kPoolGenerousSeconds = 30;

TEST(ThreadPoolTest, WorkersWaitingOnASemaphoreLetThePoolStartOthersAndEndAfter) {
    auto& pool = ThreadPool::shared();
    ASSERT_GE(pool.limits().parallel, 2u);
    ASSERT_LE(pool.limits().parallel, 8u);
    // Every worker the pool may run at once waits; more waiting tasks are queued behind them.
    auto release = std::make_shared<Semaphore>();
    const std::size_t waiting = pool.limits().parallel + 4;
    for (std::size_t i = 0; i < waiting; ++i)
        DispatchQueue::global()->async([release] { release->wait(); });

    EXPECT_TRUE(test::serial_task_runs_within(kPoolGenerousSeconds));

    for (std::size_t i = 0; i < waiting; ++i)
        release->signal();
    ASSERT_TRUE(pool.wait_until_idle(kPoolGenerousSeconds));
    // The workers started for the waits end once they are no longer needed.
    EXPECT_TRUE(RunLoop::main().run_until(
        [&] { return pool.thread_count() <= pool.limits().parallel; }, kPoolGenerousSeconds));
}

TEST(ThreadPoolTest, TheBlockingLaneRunsManyWaitingTasksSideBySide) {
    // Each task waits until all have started: they finish only if they all run at once.
    constexpr int kTasks = 32;
    struct Barrier {
        std::atomic<int> started{0};
        Semaphore all_started;
        Semaphore finished;
    };
    auto barrier = std::make_shared<Barrier>();
    for (int i = 0; i < kTasks; ++i) {
        DispatchQueue::blocking()->async([barrier] {
            if (barrier->started.fetch_add(1) + 1 == kTasks) {
                for (int j = 0; j < kTasks; ++j)
                    barrier->all_started.signal();
            }
            if (barrier->all_started.wait_for(kPoolGenerousSeconds))
                barrier->finished.signal();
        });
    }
    for (int i = 0; i < kTasks; ++i)
        ASSERT_TRUE(barrier->finished.wait_for(kPoolGenerousSeconds)) << i;
    EXPECT_LE(ThreadPool::blocking().thread_count(), ThreadPool::blocking().limits().max_threads);
}

TEST(ThreadPoolTest, APoolSettlesWhenEveryRunningTaskWaitsAndNotWhileOneComputes) {
    auto& pool = ThreadPool::blocking();
    ASSERT_TRUE(pool.wait_until_idle(kPoolGenerousSeconds));
    auto computing = std::make_shared<std::atomic<bool>>(true);
    auto started = std::make_shared<Semaphore>();
    DispatchQueue::blocking()->async([computing, started] {
        started->signal();
        while (*computing)
            std::this_thread::yield();
    });
    auto release = std::make_shared<Semaphore>();
    DispatchQueue::blocking()->async([release] { release->wait(); });
    started->wait();
    EXPECT_FALSE(pool.wait_until_settled(0));
    *computing = false;
    // Settled with one task still waiting: a reply that never comes is not work to wait for.
    EXPECT_TRUE(pool.wait_until_settled(kPoolGenerousSeconds));
    EXPECT_FALSE(pool.wait_until_idle(0));
    release->signal();
    EXPECT_TRUE(pool.wait_until_idle(kPoolGenerousSeconds));
}

// A task the main thread wakes (a semaphore it signals, as a sync onto the main queue does) is
// work again from the signal on, not once its thread has woken: a frame that signals and then
// asks whether the pool settled must wait for what the task does next.
TEST(ThreadPoolTest, ATaskIsNoLongerWaitingOnceItsSemaphoreIsSignalled) {
    auto& pool = ThreadPool::blocking();
    ASSERT_TRUE(pool.wait_until_idle(kPoolGenerousSeconds));
    for (int round = 0; round < 50; ++round) {
        auto gate = std::make_shared<Semaphore>();
        auto done = std::make_shared<std::atomic<bool>>(false);
        DispatchQueue::blocking()->async([gate, done] {
            gate->wait();
            *done = true;
        });
        ASSERT_TRUE(pool.wait_until_settled(kPoolGenerousSeconds));
        gate->signal();
        ASSERT_FALSE(pool.wait_until_settled(0) && !*done) << "round " << round;
        ASSERT_TRUE(pool.wait_until_idle(kPoolGenerousSeconds));
    }
}

// At exit the objects a task uses are destroyed: a task still running must finish first.
std::atomic<bool> g_exiting{false};

TEST(ThreadPoolTest, TheExitWaitsForATaskStillRunning) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto started = std::make_shared<Semaphore>();
            DispatchQueue::global()->async([started] {
                started->signal();
                while (!g_exiting)
                    std::this_thread::yield();
                // Still busy after the exit began, for a fraction of the grace.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                std::fputs("the task finished\n", stderr);
            });
            started->wait();
            // Runs first at exit, before the pool's own handler.
            std::atexit([] { g_exiting = true; });
            std::exit(0);
        },
        testing::ExitedWithCode(0), "the task finished");
}

// Made on first use, after the pools, so the exit destroys it before their own handlers run.
struct LateStatic {
    ~LateStatic() { gone = true; }
    std::atomic<bool> gone{false};
};

LateStatic& late_static() {
    static LateStatic object;
    return object;
}

TEST(ThreadPoolTest, FinishingBeforeExitLetsARunningTaskOutliveNothingItUses) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto started = std::make_shared<Semaphore>();
            DispatchQueue::global()->async([started] {
                started->signal();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                std::fputs(late_static().gone ? "used after its end\n" : "the task finished\n",
                           stderr);
            });
            started->wait();
            late_static();
            // What a program's main does before it returns.
            ThreadPool::finish_before_exit();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "the task finished");
}

}  // namespace
}  // namespace lx
