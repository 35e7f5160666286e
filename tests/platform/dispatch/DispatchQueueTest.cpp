/*
 * Exercises the dispatch layer: work delayed with after() against a manual clock, serial queue
 * ordering and exclusion, idle accounting in the shared pool, concurrency on the global queue,
 * main_sync on and off the loop thread, and queue labels. Main-queue work runs only when
 * RunLoop::main() is drained, so those tests move the clock and then drain. Work on other queues
 * is observed through Semaphore waits with a long timeout. Results that queue tasks write are
 * copied out inside a later sync on the same queue, which orders the read after every earlier
 * write.
 */
#include "platform/dispatch/DispatchQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Semaphore.h"
#include "platform/dispatch/ThreadPool.h"
#include "tests/support/ManualClockScope.h"

namespace lx {
namespace {

using test::ManualClockScope;

// Upper bound for every wait on background work; 30 seconds is far beyond what the work needs, so
// a timeout means the work never ran rather than ran slowly.
constexpr double kGenerousSeconds = 30;

TEST(DispatchQueueTest, AfterOnTheMainQueueWaitsForTheClock) {
    ManualClockScope time;
    int fired = 0;
    after(5, DispatchQueue::main(), [&] { ++fired; });
    // 4.999 leaves the work 0.001 short of due, so this drain must not run it.
    time.advance(4.999);
    RunLoop::main().drain();
    EXPECT_EQ(fired, 0);
    // Total advance is now exactly 5, so a due time equal to the clock counts as due.
    time.advance(0.001);
    RunLoop::main().drain();
    EXPECT_EQ(fired, 1);
}

TEST(DispatchQueueTest, AfterOnOtherQueuesWaitsForTheClock) {
    ManualClockScope time;
    auto queue = DispatchQueue::make_serial("after");
    std::mutex mutex;
    std::vector<int> order;
    Semaphore ran;
    // Each recorded task appends its value under the mutex and then signals ran, so each wait_for
    // below consumes exactly one completion.
    auto record = [&](int value) {
        // value is copied because the outer lambda's parameter is gone by the time the task runs;
        // the rest is captured by reference.
        return [&, value] {
            {
                std::lock_guard lock(mutex);
                order.push_back(value);
            }
            ran.signal();
        };
    };
    after(5, queue, record(5));
    after(4, queue, record(4));
    // Same due time as the 4 submitted just before, so 41 must follow 4: equal due times keep
    // submission order.
    after(4, queue, record(41));
    // The earliest due time goes to the global queue, showing that ordering by due time spans
    // queues.
    after(3, DispatchQueue::global(), record(3));

    // At t=3 only the global item is due, so one signal is expected.
    time.advance(3);
    ASSERT_TRUE(ran.wait_for(kGenerousSeconds));
    // At t=4 both items due at 4 are handed to the serial queue, giving the two signals awaited
    // next.
    time.advance(1);
    ASSERT_TRUE(ran.wait_for(kGenerousSeconds));
    ASSERT_TRUE(ran.wait_for(kGenerousSeconds));
    {
        // Work due at 5 was not due when the work due at 4 was handed over.
        std::lock_guard lock(mutex);
        EXPECT_EQ(order, (std::vector<int>{3, 4, 41}));
    }
    // At t=5 the last item becomes due.
    time.advance(1);
    ASSERT_TRUE(ran.wait_for(kGenerousSeconds));
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, (std::vector<int>{3, 4, 41, 5}));
}

TEST(DispatchQueueTest, AfterWithNoDelayQueuesAtOnce) {
    ManualClockScope time;
    Semaphore ran;
    after(0, DispatchQueue::global(), [&] { ran.signal(); });
    EXPECT_TRUE(ran.wait_for(kGenerousSeconds));
}

TEST(DispatchQueueTest, SerialQueueRunsOneTaskAtATimeInSubmissionOrder) {
    auto queue = DispatchQueue::make_serial("order");
    constexpr int kThreads = 4;
    constexpr int kTasksEach = 500;
    // No lock: the serial queue is what keeps tasks apart, and overlapped records any breach.
    std::vector<std::pair<int, int>> seen;  // touched only by the queue's tasks
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};

    std::vector<std::thread> submitters;
    for (int t = 0; t < kThreads; ++t) {
        submitters.emplace_back([&, t] {
            for (int i = 0; i < kTasksEach; ++i) {
                queue->async([&, t, i] {
                    // fetch_add returns the previous count; a non-zero value means another task of
                    // this queue was running at the same moment.
                    if (running.fetch_add(1) != 0)
                        overlapped = true;
                    seen.emplace_back(t, i);
                    running.fetch_sub(1);
                });
            }
        });
    }
    for (auto& submitter : submitters)
        submitter.join();
    std::vector<std::pair<int, int>> result;
    // The sync task runs after every async submitted earlier, so copying seen here reads all
    // entries without a race.
    queue->sync([&] { result = seen; });

    EXPECT_FALSE(overlapped.load());
    // 4 submitters × 500 tasks = 2000 entries.
    ASSERT_EQ(result.size(), std::size_t{kThreads * kTasksEach});
    // next[t] is the index expected next from submitter t: submitters interleave, but each one's
    // own order must be kept.
    std::vector<int> next(kThreads, 0);
    for (const auto& [thread, index] : result) {
        ASSERT_EQ(index, next[thread]) << "thread " << thread;
        ++next[thread];
    }
}

TEST(DispatchQueueTest, SerialQueueOutlivesItsLastReferenceWhileItHasWork) {
    Semaphore ran;
    {
        // The only handle is released at the closing brace, possibly before the task runs; the
        // queue must stay alive until its queued work has run.
        auto queue = DispatchQueue::make_serial("short-lived");
        queue->async([&] { ran.signal(); });
    }
    EXPECT_TRUE(ran.wait_for(kGenerousSeconds));
}

TEST(DispatchQueueTest, ThePoolIsIdleOnlyOnceQueuedAndRunningTasksAreDone) {
    auto& pool = ThreadPool::shared();
    // Starting from an idle pool keeps earlier tests' tasks out of the checks below.
    ASSERT_TRUE(pool.wait_until_idle(kGenerousSeconds));
    Semaphore started, release;
    auto serial = DispatchQueue::make_serial("idle-check");
    serial->async([&] {
        started.signal();
        // Blocks the serial queue, so the second task stays queued behind it.
        release.wait();
    });
    std::atomic<bool> second_ran{false};
    serial->async([&] { second_ran = true; });
    ASSERT_TRUE(started.wait_for(kGenerousSeconds));
    // A zero timeout asks whether the pool is idle right now; the first task is still running, so
    // the answer must be false.
    EXPECT_FALSE(pool.wait_until_idle(0));
    release.signal();
    // The serial queue's second task counts too: idle means it has run.
    EXPECT_TRUE(pool.wait_until_idle(kGenerousSeconds));
    EXPECT_TRUE(second_ran);
}

TEST(DispatchQueueTest, GlobalQueueRunsTasksAtTheSameTime) {
    // Each task waits for the other: both finish only if they run side by side.
    Semaphore first_started, second_started, done;
    DispatchQueue::global()->async([&] {
        first_started.signal();
        // The wait has a timeout, so a pool that ran these tasks one after the other fails the
        // test instead of hanging.
        if (second_started.wait_for(kGenerousSeconds))
            done.signal();
    });
    DispatchQueue::global()->async([&] {
        second_started.signal();
        if (first_started.wait_for(kGenerousSeconds))
            done.signal();
    });
    // Two waits, one for the done signal of each task.
    EXPECT_TRUE(done.wait_for(kGenerousSeconds));
    EXPECT_TRUE(done.wait_for(kGenerousSeconds));
}

TEST(DispatchQueueTest, MainSyncFromTheLoopThreadRunsInline) {
    bool ran = false;
    // The test body runs on the loop thread, so main_sync must run the block before returning,
    // with no drain.
    main_sync([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(DispatchQueueTest, MainSyncFromAnotherThreadWaitsForTheLoop) {
    std::atomic<bool> ran_on_loop{false};
    std::atomic<bool> returned{false};
    // Calls main_sync from a pool thread, where it must block until the main loop runs the block.
    DispatchQueue::global()->async([&] {
        main_sync([&] { ran_on_loop = RunLoop::main().is_loop_thread(); });
        returned = true;
    });
    // The main thread has to run the loop here; otherwise the pool task's main_sync would never
    // complete.
    EXPECT_TRUE(RunLoop::main().run_until([&] { return returned.load(); }, kGenerousSeconds));
    EXPECT_TRUE(ran_on_loop.load());
}

TEST(DispatchQueueTest, SerialSyncWaitsForEarlierTasksFromManyThreads) {
    auto queue = DispatchQueue::make_serial("mixed");
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::vector<std::vector<int>> seen(kThreads);  // touched only by the queue's tasks
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                // Even values come from async and odd ones from sync, so result[t][i] == i holds
                // only if each sync ran after the async submitted just before it.
                queue->async([&, t, i] { seen[t].push_back(2 * i); });
                queue->sync([&, t, i] { seen[t].push_back(2 * i + 1); });
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    std::vector<std::vector<int>> result;
    queue->sync([&] { result = seen; });
    for (int t = 0; t < kThreads; ++t) {
        // 2 × 200 = 400 entries per thread.
        ASSERT_EQ(result[t].size(), std::size_t{2 * kRounds});
        for (int i = 0; i < 2 * kRounds; ++i)
            ASSERT_EQ(result[t][i], i) << "thread " << t;
    }
}

TEST(DispatchQueueDeathTest, SerialSyncFromItsOwnTaskStopsWithAMessage) {
    // The threadsafe style starts a fresh copy of the test binary for the death test, since pool
    // threads already exist in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A sync onto a serial queue from its own task would wait on itself; the queue ends the
    // process with a message naming its label.
    EXPECT_DEATH(
        {
            auto queue = DispatchQueue::make_serial("self");
            queue->sync([&] { queue->sync([] {}); });
        },
        "SerialQueue 'self': sync from its own task");
}

TEST(DispatchQueueTest, Labels) {
    EXPECT_EQ(DispatchQueue::make_serial("WHeroTabView.o_queen_setup_data")->label(),
              "WHeroTabView.o_queen_setup_data");
    // main() and global() hand back the same handle on every call.
    EXPECT_EQ(DispatchQueue::main(), DispatchQueue::main());
    EXPECT_EQ(DispatchQueue::global(), DispatchQueue::global());
    EXPECT_NE(DispatchQueue::main()->label(), DispatchQueue::global()->label());
}

}  // namespace
}  // namespace lx
