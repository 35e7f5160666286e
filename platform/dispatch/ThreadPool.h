#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace lx {

// The fixed set of worker threads behind the global and serial queues: one per hardware
// thread, at least two and at most eight. Tasks start in the order they were submitted.
// It lives as long as the process and its workers are detached: at exit it stops starting tasks
// and idle workers end, while a task already running is left to the process's end.
class ThreadPool {
public:
    static ThreadPool& shared();

    void submit(std::function<void()> task);
    std::size_t thread_count() const { return thread_count_; }

    // Waits in real time until no task is queued or running; answers whether that happened
    // within `timeout_seconds`. Hosts use it to let work started at launch post its results.
    bool wait_until_idle(double timeout_seconds);

private:
    explicit ThreadPool(std::size_t thread_count);
    void work(std::size_t index);
    void stop();

    std::mutex mutex_;
    std::condition_variable cv_;
    std::condition_variable idle_cv_;
    std::deque<std::function<void()>> tasks_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    const std::size_t thread_count_;
};

}  // namespace lx
