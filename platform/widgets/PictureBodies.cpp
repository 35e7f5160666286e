#include "platform/widgets/PictureBodies.h"

#include <algorithm>
#include <vector>

namespace lx {

PictureBodies::PictureBodies(std::int64_t capacity_bytes) : capacity_(capacity_bytes) {}

PictureBodies::Grant::Grant(Grant&& other) noexcept
    : bodies_(other.bodies_), bytes_(other.bytes_), demand_(std::move(other.demand_)) {
    other.bodies_ = nullptr;
}

PictureBodies::Grant::~Grant() {
    if (bodies_)
        bodies_->give_back(bytes_);
}

bool PictureBodies::Grant::grow_to(std::int64_t bytes) {
    if (bytes <= bytes_)
        return true;
    const PictureDemand::Level level = level_of(demand_);
    if (level == PictureDemand::Level::Gone)
        return false;
    std::lock_guard lock(bodies_->mutex_);
    const std::int64_t more = bytes - bytes_;
    const bool gives_way = level == PictureDemand::Level::Hidden &&
                           bodies_->waits_at_or_above_locked(PictureDemand::Level::OnScreen);
    if (gives_way || bodies_->in_use_ + more > bodies_->capacity_)
        return false;
    bodies_->in_use_ += more;
    bytes_ = bytes;
    return true;
}

void PictureBodies::Grant::shrink_to(std::int64_t bytes) {
    if (bytes >= bytes_ || bytes < 0)
        return;
    const std::int64_t less = bytes_ - bytes;
    bytes_ = bytes;
    bodies_->give_back(less);
}

PictureDemand::Level PictureBodies::level_of(const Demand& demand) {
    return demand ? demand() : PictureDemand::Level::OnScreen;
}

bool PictureBodies::waits_at_or_above_locked(PictureDemand::Level level) const {
    return std::any_of(waiters_.begin(), waiters_.end(),
                       [level](const Waiter* waiter) { return waiter->level >= level; });
}

std::optional<PictureBodies::Grant> PictureBodies::try_take(std::int64_t bytes, Demand demand) {
    if (bytes < 0 || bytes > capacity_)
        return std::nullopt;
    const PictureDemand::Level level = level_of(demand);
    if (level == PictureDemand::Level::Gone)
        return std::nullopt;
    std::lock_guard lock(mutex_);
    if (waits_at_or_above_locked(level) || in_use_ + bytes > capacity_)
        return std::nullopt;
    in_use_ += bytes;
    return Grant(this, bytes, std::move(demand));
}

std::optional<PictureBodies::Grant> PictureBodies::take(std::int64_t bytes, Demand demand) {
    if (bytes < 0 || bytes > capacity_)
        return std::nullopt;
    const PictureDemand::Level level = level_of(demand);
    if (level == PictureDemand::Level::Gone)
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

void PictureBodies::demand_changed() {
    std::lock_guard lock(mutex_);
    serve_waiters_locked();
}

void PictureBodies::give_back(std::int64_t bytes) {
    // Served under the lock: a waiter goes on at once with the budget still alive.
    std::lock_guard lock(mutex_);
    in_use_ -= bytes;
    serve_waiters_locked();
}

void PictureBodies::serve_waiters_locked() {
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
        if (waiter->level == PictureDemand::Level::Gone) {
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

std::int64_t PictureBodies::in_use() const {
    std::lock_guard lock(mutex_);
    return in_use_;
}

std::size_t PictureBodies::waiting() const {
    std::lock_guard lock(mutex_);
    return waiters_.size();
}

}  // namespace lx
