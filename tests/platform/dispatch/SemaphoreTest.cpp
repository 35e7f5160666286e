/*
 * Checks that Semaphore counts signals on top of an initial count, that timed waits fail once the
 * count is zero, and that a signal from another thread wakes a waiter. It also checks that once()
 * runs its block a single time, with every caller returning only after that run has finished.
 */
#include "platform/dispatch/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/dispatch/Once.h"

namespace lx {
namespace {

TEST(SemaphoreTest, CountsSignalsAndTimesOutWhenNoneAreLeft) {
    // Starts at 1; the two signals raise the count to 3, which the next three waits consume.
    Semaphore semaphore(1);
    semaphore.signal();
    semaphore.signal();
    EXPECT_TRUE(semaphore.wait_for(0));
    EXPECT_TRUE(semaphore.wait_for(0));
    semaphore.wait();
    // With the count at 0, zero, short and negative timeouts all return false instead of blocking.
    EXPECT_FALSE(semaphore.wait_for(0));
    EXPECT_FALSE(semaphore.wait_for(0.02));
    EXPECT_FALSE(semaphore.wait_for(-1));
}

TEST(SemaphoreTest, SignalFromAnotherThreadWakesAWaiter) {
    Semaphore semaphore;
    std::thread signaller([&] { semaphore.signal(); });
    EXPECT_TRUE(semaphore.wait_for(30));
    signaller.join();
}

TEST(OnceTest, RunsOnceAndEveryCallerSeesItFinished) {
    constexpr int kThreads = 8;
    Once token;
    std::atomic<int> runs{0};
    int value = 0;  // written inside once only
    std::atomic<int> ready{0};
    std::vector<int> seen(kThreads, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            // Spinning until every thread has started makes them all reach once() together.
            while (ready.load() < kThreads)
                std::this_thread::yield();
            // Callers that lose the race must block until the winner's block finishes; otherwise
            // seen[t] could hold a partial sum.
            once(token, [&] {
                ++runs;
                for (int i = 0; i < 1000; ++i)
                    value += 1;
            });
            // value is a plain int read after once(); every thread must see the full 1000.
            seen[t] = value;
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(seen, std::vector<int>(kThreads, 1000));
}

}  // namespace
}  // namespace lx
