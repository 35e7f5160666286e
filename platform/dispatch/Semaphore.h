#pragma once

#include <condition_variable>
#include <mutex>

namespace lx {

// A counting semaphore. Waits count in real time, not on the Clock: they bound how long a
// thread blocks on other threads or the network, which a test's clock does not stand for. A
// pool worker waiting here lets its pool start another worker meanwhile.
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
    std::mutex mutex_;
    std::condition_variable cv_;
    long count_;
};

}  // namespace lx
