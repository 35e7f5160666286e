#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace lx {

// Worker threads started as work needs them. A pool lets `parallel` tasks run at a time; a
// worker that waits inside a BlockingScope (on the network, a disk or another thread) does
// not count against that, so the pool starts another worker in its place, up to
// `max_threads` in all. Workers above what the pool keeps end once there is nothing for them.
//
// Two pools live as long as the process: `shared()` behind the global and serial queues, for
// work that keeps a processor busy, and `blocking()`, the lane for jobs that mostly wait on
// the network or a disk, so that a queue of hanging downloads never stands in front of a list
// build. Their workers are detached. At exit (finish_before_exit, which every program's main
// calls through ProcessExit) both pools stop starting tasks, idle workers end, and the tasks
// already running get a short grace, once, before the process goes on to destroy what they may
// use.
class ThreadPool {
public:
    struct Limits {
        std::size_t parallel;      // tasks running outside a blocking wait at a time
        std::size_t max_threads;   // workers in all, blocked ones included
        std::size_t kept_threads;  // workers kept when idle
    };

    // One task per hardware thread (at least two, at most eight), growing by up to 64 workers
    // while tasks wait.
    static ThreadPool& shared();
    // Up to 64 tasks at a time; idle workers end after a few seconds.
    static ThreadPool& blocking();

    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void submit(std::function<void()> task);
    const Limits& limits() const { return limits_; }
    // Workers alive now.
    std::size_t thread_count() const;

    // Waits in real time until no task is queued or running; answers whether that happened
    // within `timeout_seconds`. Tests and benchmarks use it to let the work they started
    // post its results.
    bool wait_until_idle(double timeout_seconds);
    // Waits in real time until no task computes: every running task waits inside a
    // BlockingScope (on the network, a disk, a semaphore) and no queued task can start. Answers
    // whether that happened within `timeout_seconds`. The headless host waits so for the work
    // of a frame: a reply the network never sends is not work the frame can wait out.
    bool wait_until_settled(double timeout_seconds);

    // Stops both pools starting tasks (queued ones are dropped) and gives those running a
    // short grace in all; answers whether every one ended within it. The grace is given once:
    // later calls, the pools' own exit handler among them, answer at once.
    static bool finish_before_exit();

    // Marks the calling pool worker as waiting for as long as it lives, so that its pool may
    // start another worker for the queued tasks. On any other thread it does nothing.
    class BlockingScope {
    public:
        BlockingScope();
        ~BlockingScope();
        BlockingScope(const BlockingScope&) = delete;
        BlockingScope& operator=(const BlockingScope&) = delete;

        // The wait is over as far as the pool can tell, before the thread has woken: whoever
        // ends it (a semaphore handing its count over) calls this, so a pool that is asked
        // right after does not count the task as waiting. Any thread, at most once, before the
        // scope goes; ordered before the destructor by whatever wakes the thread.
        void end_wait();

    private:
        ThreadPool* pool_;
        bool counted_ = false;
    };

private:
    ThreadPool(std::string name, Limits limits);
    // For a program that leaves through exit() rather than main's return.
    static void finish_at_exit();
    void stop_starting();
    bool wait_for_running_until(std::chrono::steady_clock::time_point deadline);
    bool settled_locked() const;
    void work();
    void start_worker_if_needed_locked();
    bool worker_is_surplus_locked() const;

    const std::string name_;
    const Limits limits_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::condition_variable idle_cv_;
    std::deque<std::function<void()>> tasks_;
    std::size_t threads_ = 0;
    std::size_t idle_ = 0;     // workers waiting for a task
    std::size_t running_ = 0;  // workers inside a task
    std::size_t blocked_ = 0;  // running workers inside a BlockingScope
    std::size_t started_ = 0;  // workers ever started, for their names
    bool stopping_ = false;
};

}  // namespace lx
