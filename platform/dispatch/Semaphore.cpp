#include "platform/dispatch/Semaphore.h"

#include <algorithm>
#include <chrono>

namespace lx {

void Semaphore::signal() {
    // Notifying under the lock lets a waiter destroy the semaphore as soon as it wakes.
    std::lock_guard lock(mutex_);
    if (waiters_.empty()) {
        ++count_;
        return;
    }
    // Handed over here rather than left for the first waiter to take once it wakes, so its
    // pool counts it as computing from now on.
    Waiter* first = waiters_.front();
    waiters_.pop_front();
    first->granted = true;
    first->scope->end_wait();
    cv_.notify_all();
}

bool Semaphore::take_locked() {
    if (count_ <= 0)
        return false;
    --count_;
    return true;
}

void Semaphore::wait() {
    std::unique_lock lock(mutex_);
    if (take_locked())
        return;
    // Counted as waiting and queued in one step under the lock: no signal falls in between and
    // leaves the pool counting a thread as waiting that has a count to take.
    ThreadPool::BlockingScope blocking;
    Waiter me{&blocking};
    waiters_.push_back(&me);
    cv_.wait(lock, [&me] { return me.granted; });
}

bool Semaphore::wait_for(double timeout_seconds) {
    // Beyond a day is as good as forever, and stays within what the clock can represent.
    const auto timeout = std::chrono::duration<double>(std::clamp(timeout_seconds, 0.0, 86400.0));
    std::unique_lock lock(mutex_);
    if (take_locked())
        return true;
    ThreadPool::BlockingScope blocking;
    Waiter me{&blocking};
    waiters_.push_back(&me);
    if (cv_.wait_for(lock, timeout, [&me] { return me.granted; }))
        return true;
    waiters_.erase(std::find(waiters_.begin(), waiters_.end(), &me));
    return false;
}

}  // namespace lx
