#include "platform/dispatch/Semaphore.h"

#include <algorithm>
#include <chrono>

#include "platform/dispatch/ThreadPool.h"

namespace lx {

void Semaphore::signal() {
    // Notifying under the lock lets a waiter destroy the semaphore as soon as it wakes.
    std::lock_guard lock(mutex_);
    ++count_;
    cv_.notify_one();
}

void Semaphore::wait() {
    ThreadPool::BlockingScope blocking;
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return count_ > 0; });
    --count_;
}

bool Semaphore::wait_for(double timeout_seconds) {
    // Beyond a day is as good as forever, and stays within what the clock can represent.
    const auto timeout = std::chrono::duration<double>(std::clamp(timeout_seconds, 0.0, 86400.0));
    ThreadPool::BlockingScope blocking;
    std::unique_lock lock(mutex_);
    if (!cv_.wait_for(lock, timeout, [this] { return count_ > 0; }))
        return false;
    --count_;
    return true;
}

}  // namespace lx
