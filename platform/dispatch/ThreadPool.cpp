#include "platform/dispatch/ThreadPool.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace lx {

ThreadPool& ThreadPool::shared() {
    // Never destroyed: workers may still be inside a task while the process exits.
    static ThreadPool* pool = [] {
        const unsigned hardware = std::thread::hardware_concurrency();
        auto* created = new ThreadPool(std::clamp(hardware, 2u, 8u));
        std::atexit([] { shared().stop(); });
        return created;
    }();
    return *pool;
}

ThreadPool::ThreadPool(std::size_t thread_count) : thread_count_(thread_count) {
    for (std::size_t i = 0; i < thread_count; ++i)
        std::thread([this, i] { work(i); }).detach();
}

void ThreadPool::submit(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        tasks_.push_back(std::move(task));
    }
    cv_.notify_one();
}

void ThreadPool::work(std::size_t index) {
    const std::string name = "lx.pool." + std::to_string(index);
    pthread_setname_np(pthread_self(), name.c_str());
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (stopping_)
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
            ++running_;
        }
        task();
        task = nullptr;  // what the task holds goes before it counts as finished
        {
            std::lock_guard lock(mutex_);
            --running_;
        }
        idle_cv_.notify_all();
    }
}

bool ThreadPool::wait_until_idle(double timeout_seconds) {
    const auto timeout = std::chrono::duration<double>(std::clamp(timeout_seconds, 0.0, 86400.0));
    std::unique_lock lock(mutex_);
    return idle_cv_.wait_for(lock, timeout, [this] { return tasks_.empty() && running_ == 0; });
}

void ThreadPool::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
}

}  // namespace lx
