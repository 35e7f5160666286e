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

private:
    explicit ThreadPool(std::size_t thread_count);
    void work(std::size_t index);
    void stop();

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    const std::size_t thread_count_;
};

}  // namespace lx
