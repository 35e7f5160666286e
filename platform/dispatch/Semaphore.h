#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/dispatch/ThreadPool.h"

namespace lx {

// A counting semaphore. Waits count in real time, not on the Clock: they bound how long a
// thread blocks on other threads or the network, which a test's clock does not stand for. A
// pool worker waiting here lets its pool start another worker meanwhile, and counts as
// computing again from the signal that wakes it on. Waiters take the count in the order they
// came.
class Semaphore {
public:
    explicit Semaphore(long initial_count = 0) : count_(initial_count) {}
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void signal();
    void wait();
    // Answers whether it acquired the semaphore within `timeout_seconds`; zero or less only
    // tries.
    bool wait_for(double timeout_seconds);

private:
    struct Waiter {
        ThreadPool::BlockingScope* scope;
        bool granted = false;
    };
    // Takes one of the count when there is one (then nobody is queued); with the lock held.
    bool take_locked();

    std::mutex mutex_;
    std::condition_variable cv_;
    long count_;
    // Threads waiting for a count, first come first; a signal hands its count to the first.
    std::deque<Waiter*> waiters_;
};

}  // namespace lx
