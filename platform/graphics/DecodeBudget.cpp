#include "platform/graphics/DecodeBudget.h"

#include <algorithm>
#include <vector>

namespace lx {

DecodeBudget::DecodeBudget(std::int64_t capacity_bytes) : capacity_(capacity_bytes) {}

DecodeBudget& DecodeBudget::shared() {
    // Never destroyed: a decode may still finish on a worker while the process exits.
    static auto* budget = new DecodeBudget(kSharedBytes);
    return *budget;
}

DecodeBudget::Grant::Grant(Grant&& other) noexcept
    : budget_(other.budget_), bytes_(other.bytes_), demand_(std::move(other.demand_)) {
    other.budget_ = nullptr;
}

DecodeBudget::Grant::~Grant() {
    if (budget_)
        budget_->give_back(bytes_);
}

bool DecodeBudget::Grant::grow_to(std::int64_t bytes) {
    if (bytes <= bytes_)
        return true;
    const Level level = level_of(demand_);
    if (level == Level::Gone)
        return false;
    std::lock_guard lock(budget_->mutex_);
    const std::int64_t more = bytes - bytes_;
    const bool gives_way =
        level == Level::Hidden && budget_->waits_at_or_above_locked(Level::OnScreen);
    if (gives_way || budget_->in_use_ + more > budget_->capacity_)
        return false;
    budget_->in_use_ += more;
    bytes_ = bytes;
    return true;
}

void DecodeBudget::Grant::shrink_to(std::int64_t bytes) {
    if (bytes >= bytes_ || bytes < 0)
        return;
    const std::int64_t less = bytes_ - bytes;
    bytes_ = bytes;
    budget_->give_back(less);
}

DecodeBudget::Level DecodeBudget::level_of(const Demand& demand) {
    return demand ? demand() : Level::OnScreen;
}

bool DecodeBudget::waits_at_or_above_locked(Level level) const {
    return std::any_of(waiters_.begin(), waiters_.end(),
                       [level](const Waiter* waiter) { return waiter->level >= level; });
}

std::optional<DecodeBudget::Grant> DecodeBudget::try_take(std::int64_t bytes, Demand demand) {
    if (bytes < 0 || bytes > capacity_)
        return std::nullopt;
    const Level level = level_of(demand);
    if (level == Level::Gone)
        return std::nullopt;
    std::lock_guard lock(mutex_);
    if (waits_at_or_above_locked(level) || in_use_ + bytes > capacity_)
        return std::nullopt;
    in_use_ += bytes;
    return Grant(this, bytes, std::move(demand));
}

std::optional<DecodeBudget::Grant> DecodeBudget::take(std::int64_t bytes, Demand demand) {
    if (bytes < 0 || bytes > capacity_)
        return std::nullopt;
    const Level level = level_of(demand);
    if (level == Level::Gone)
        return std::nullopt;
    std::unique_lock lock(mutex_);
    // Nobody passes those already waiting at its level, so a large body is never starved by
    // small ones.
    if (!waits_at_or_above_locked(level) && in_use_ + bytes <= capacity_) {
        in_use_ += bytes;
        return Grant(this, bytes, std::move(demand));
    }
    // Counted as waiting and queued in one step under the lock: no grant falls in between and
    // leaves the pool counting a thread as waiting that has its bytes.
    ThreadPool::BlockingScope blocking;
    Waiter me{bytes, &demand, &blocking, level};
    waiters_.push_back(&me);
    cv_.wait(lock, [&me] { return me.granted || me.gone; });
    if (me.gone)
        return std::nullopt;
    return Grant(this, bytes, std::move(demand));
}

void DecodeBudget::demand_changed() {
    std::lock_guard lock(mutex_);
    serve_waiters_locked();
}

void DecodeBudget::give_back(std::int64_t bytes) {
    // Served under the lock: a waiter goes on at once with the budget still alive.
    std::lock_guard lock(mutex_);
    in_use_ -= bytes;
    serve_waiters_locked();
}

void DecodeBudget::serve_waiters_locked() {
    bool woken = false;
    auto wake = [&woken](Waiter* waiter) {
        // Handed over here rather than left for the waiter to find once it wakes, so its pool
        // counts it as computing from now on.
        waiter->scope->end_wait();
        woken = true;
    };
    std::vector<Waiter*> turn;
    for (auto it = waiters_.begin(); it != waiters_.end();) {
        Waiter* waiter = *it;
        waiter->level = level_of(*waiter->demand);
        if (waiter->level == Level::Gone) {
            waiter->gone = true;
            wake(waiter);
            it = waiters_.erase(it);
            continue;
        }
        turn.push_back(waiter);
        ++it;
    }
    // On screen first; first come first within a level.
    std::stable_sort(turn.begin(), turn.end(),
                     [](const Waiter* a, const Waiter* b) { return a->level > b->level; });
    for (Waiter* waiter : turn) {
        if (in_use_ + waiter->bytes > capacity_)
            break;
        in_use_ += waiter->bytes;
        waiter->granted = true;
        waiters_.remove(waiter);
        wake(waiter);
    }
    if (woken)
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
