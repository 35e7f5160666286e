#include "platform/dispatch/ThreadPool.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace lx {

namespace {

// How long a worker the pool need not keep waits for another task before it ends.
constexpr auto kIdleLinger = std::chrono::seconds(5);
constexpr std::size_t kMostWorkersWhileWaiting = 64;
// How long the exit waits for the tasks still running: enough for a decode or a layout to end,
// short enough that nobody notices it.
constexpr auto kExitGrace = std::chrono::milliseconds(250);

// The pool whose task this thread is running, and whether it is inside a BlockingScope
// already (an inner scope counts for nothing more).
thread_local ThreadPool* t_pool = nullptr;
thread_local bool t_blocked = false;

}  // namespace

// The two pools are never destroyed: workers may still be inside a task while the process
// exits.
ThreadPool& ThreadPool::shared() {
    static ThreadPool* pool = [] {
        const std::size_t parallel = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
        auto* created =
            new ThreadPool("lx.pool", {parallel, parallel + kMostWorkersWhileWaiting, parallel});
        finish_at_exit();
        return created;
    }();
    return *pool;
}

ThreadPool& ThreadPool::blocking() {
    static ThreadPool* pool = [] {
        auto* created =
            new ThreadPool("lx.wait", {kMostWorkersWhileWaiting, kMostWorkersWhileWaiting, 0});
        finish_at_exit();
        return created;
    }();
    return *pool;
}

ThreadPool::ThreadPool(std::string name, Limits limits) : name_(std::move(name)), limits_(limits) {}

void ThreadPool::submit(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        tasks_.push_back(std::move(task));
        start_worker_if_needed_locked();
    }
    cv_.notify_one();
}

std::size_t ThreadPool::thread_count() const {
    std::lock_guard lock(mutex_);
    return threads_;
}

void ThreadPool::start_worker_if_needed_locked() {
    // Idle workers take the queued tasks; a new worker is needed only for the rest, and only
    // while fewer than `parallel` workers are free to run.
    const bool uncovered = tasks_.size() > idle_;
    if (stopping_ || !uncovered || threads_ - blocked_ >= limits_.parallel ||
        threads_ >= limits_.max_threads)
        return;
    ++threads_;
    const std::string thread_name = name_ + "." + std::to_string(started_++);
    std::thread([this, thread_name] {
        pthread_setname_np(pthread_self(), thread_name.c_str());
        work();
    }).detach();
}

bool ThreadPool::worker_is_surplus_locked() const {
    // Workers that came back from a wait may leave more than `parallel` free to run.
    return threads_ - blocked_ > limits_.parallel;
}

void ThreadPool::work() {
    t_pool = this;
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        const bool has_task =
            cv_.wait_for(lock, kIdleLinger, [this] { return stopping_ || !tasks_.empty(); });
        --idle_;
        if (stopping_)
            break;
        if (!has_task) {
            if (threads_ > limits_.kept_threads)
                break;
            continue;
        }
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        ++running_;
        lock.unlock();
        task();
        task = nullptr;  // what the task holds goes before it counts as finished
        lock.lock();
        --running_;
        idle_cv_.notify_all();
        if (worker_is_surplus_locked())
            break;
    }
    --threads_;
}

bool ThreadPool::wait_until_idle(double timeout_seconds) {
    const auto timeout = std::chrono::duration<double>(std::clamp(timeout_seconds, 0.0, 86400.0));
    std::unique_lock lock(mutex_);
    return idle_cv_.wait_for(lock, timeout, [this] { return tasks_.empty() && running_ == 0; });
}

bool ThreadPool::wait_until_settled(double timeout_seconds) {
    const auto timeout = std::chrono::duration<double>(std::clamp(timeout_seconds, 0.0, 86400.0));
    std::unique_lock lock(mutex_);
    return idle_cv_.wait_for(lock, timeout, [this] { return settled_locked(); });
}

bool ThreadPool::settled_locked() const {
    // A queued task waits for a worker unless every worker the pool may have is waiting.
    const bool queued_can_start = !tasks_.empty() && threads_ < limits_.max_threads;
    return !queued_can_start && running_ == blocked_;
}

bool ThreadPool::finish_before_exit() {
    // The grace is given once, whoever asks first: main, or the exit handler of a program that
    // leaves through exit() elsewhere.
    static const bool finished = [] {
        // Both pools stop first, so that their running tasks share one grace.
        ThreadPool* const pools[] = {&shared(), &blocking()};
        for (ThreadPool* pool : pools)
            pool->stop_starting();
        const auto deadline = std::chrono::steady_clock::now() + kExitGrace;
        bool all = true;
        for (ThreadPool* pool : pools)
            all = pool->wait_for_running_until(deadline) && all;
        return all;
    }();
    return finished;
}

void ThreadPool::finish_at_exit() {
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit([] { finish_before_exit(); }); });
}

void ThreadPool::stop_starting() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    cv_.notify_all();
}

bool ThreadPool::wait_for_running_until(std::chrono::steady_clock::time_point deadline) {
    // The process is exiting: the objects a running task uses are about to be destroyed, so
    // let it finish first. A task that waits on the exiting main thread never will: it is
    // given a bounded time, then left to the process's end.
    std::unique_lock lock(mutex_);
    return idle_cv_.wait_until(lock, deadline, [this] { return running_ == 0; });
}

ThreadPool::BlockingScope::BlockingScope() : pool_(t_blocked ? nullptr : t_pool) {
    if (!pool_)
        return;
    t_blocked = true;
    std::lock_guard lock(pool_->mutex_);
    ++pool_->blocked_;
    counted_ = true;
    pool_->start_worker_if_needed_locked();
    // Whoever waits for the pool to settle may stop waiting now.
    pool_->idle_cv_.notify_all();
}

ThreadPool::BlockingScope::~BlockingScope() {
    if (!pool_)
        return;
    t_blocked = false;
    end_wait();
}

void ThreadPool::BlockingScope::end_wait() {
    if (!pool_)
        return;
    std::lock_guard lock(pool_->mutex_);
    if (!counted_)
        return;
    counted_ = false;
    --pool_->blocked_;
}

}  // namespace lx
