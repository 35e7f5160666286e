#include "platform/graphics/DecodeBudget.h"

namespace lx {

DecodeBudget::DecodeBudget(std::int64_t capacity_bytes) : capacity_(capacity_bytes) {}

DecodeBudget& DecodeBudget::shared() {
    // Never destroyed: a decode may still finish on a worker while the process exits.
    static auto* budget = new DecodeBudget(kSharedBytes);
    return *budget;
}

DecodeBudget::Grant::Grant(Grant&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) {
    other.budget_ = nullptr;
}

DecodeBudget::Grant::~Grant() {
    if (budget_)
        budget_->give_back(bytes_);
}

std::optional<DecodeBudget::Grant> DecodeBudget::take(std::int64_t bytes) {
    if (bytes < 0 || bytes > capacity_)
        return std::nullopt;
    std::unique_lock lock(mutex_);
    // Nobody passes those already waiting, so a large decode is never starved by small ones.
    if (waiters_.empty() && in_use_ + bytes <= capacity_) {
        in_use_ += bytes;
        return Grant(this, bytes);
    }
    // Counted as waiting and queued in one step under the lock: no grant falls in between and
    // leaves the pool counting a thread as waiting that has its bytes.
    ThreadPool::BlockingScope blocking;
    Waiter me{bytes, &blocking};
    waiters_.push_back(&me);
    cv_.wait(lock, [&me] { return me.granted; });
    return Grant(this, bytes);
}

std::optional<DecodeBudget::Grant> DecodeBudget::try_take(std::int64_t bytes) {
    if (bytes < 0)
        return std::nullopt;
    std::lock_guard lock(mutex_);
    if (!waiters_.empty() || in_use_ + bytes > capacity_)
        return std::nullopt;
    in_use_ += bytes;
    return Grant(this, bytes);
}

void DecodeBudget::give_back(std::int64_t bytes) {
    // Notifying under the lock lets a waiter go on at once with the budget still alive.
    std::lock_guard lock(mutex_);
    in_use_ -= bytes;
    grant_waiters_locked();
}

void DecodeBudget::grant_waiters_locked() {
    bool granted = false;
    while (!waiters_.empty() && in_use_ + waiters_.front()->bytes <= capacity_) {
        // Handed over here rather than left for the waiter to take once it wakes, so its pool
        // counts it as computing from now on.
        Waiter* first = waiters_.front();
        waiters_.pop_front();
        in_use_ += first->bytes;
        first->granted = true;
        first->scope->end_wait();
        granted = true;
    }
    if (granted)
        cv_.notify_all();
}

std::int64_t DecodeBudget::in_use() const {
    std::lock_guard lock(mutex_);
    return in_use_;
}

std::size_t DecodeBudget::waiting() const {
    std::lock_guard lock(mutex_);
    return waiters_.size();
}

}  // namespace lx
