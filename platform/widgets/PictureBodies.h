#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>

#include "platform/dispatch/ThreadPool.h"
#include "platform/widgets/PictureDemand.h"

namespace lx {

// The bytes the picture bodies downloading, and waiting to be decoded, may hold at once. A body
// holds what it has received: its grant grows as bytes come (grow_to), so a transfer that is
// slow for minutes holds its few bytes, not the length it may reach. Room goes to the bodies
// views want on screen before those whose views are all hidden, and first come first at one
// level: a take that does not fit beside the grants waits, marked as waiting
// (ThreadPool::BlockingScope), behind the waiters of its level and above, and stops waiting
// once its views are gone. A body under way may grow past the waiters of its own level (it is
// closer to its end than they are to theirs), never past a waiter of a higher one, so a hidden
// download gives way to a picture on screen at its next step. What is more than the whole
// budget is never granted. Safe from any thread; a demand must not take from the budget.
class PictureBodies {
public:
    // The level of the views that want a body now; none: a body on screen.
    using Demand = std::function<PictureDemand::Level()>;

    explicit PictureBodies(std::int64_t capacity_bytes);
    PictureBodies(const PictureBodies&) = delete;
    PictureBodies& operator=(const PictureBodies&) = delete;

    // Bytes taken from the budget for one body, given back when the grant goes.
    class Grant {
    public:
        Grant(Grant&& other) noexcept;
        Grant& operator=(Grant&&) = delete;
        Grant(const Grant&) = delete;
        Grant& operator=(const Grant&) = delete;
        ~Grant();

        std::int64_t bytes() const { return bytes_; }
        // Holds `bytes` in all when the room for the rest is free now, and no body waits at a
        // higher level than its own; answers whether it holds them.
        bool grow_to(std::int64_t bytes);
        // Gives back what it holds beyond `bytes`.
        void shrink_to(std::int64_t bytes);

    private:
        friend class PictureBodies;
        Grant(PictureBodies* bodies, std::int64_t bytes, Demand demand)
            : bodies_(bodies), bytes_(bytes), demand_(std::move(demand)) {}

        PictureBodies* bodies_;
        std::int64_t bytes_;
        Demand demand_;
    };

    // Takes `bytes` when they fit now and nobody waits at the demand's level or above; nothing
    // otherwise, and for a demand gone.
    std::optional<Grant> try_take(std::int64_t bytes, Demand demand = {});
    // Waits until `bytes` are granted in their turn; nothing, at once, for more than the whole
    // budget or a negative count, and as soon as the demand is gone.
    std::optional<Grant> take(std::int64_t bytes, Demand demand = {});
    // A view's demand changed: the waiters are looked at again.
    void demand_changed();

    std::int64_t capacity() const { return capacity_; }
    // The bytes granted now.
    std::int64_t in_use() const;
    // The takes waiting for room now.
    std::size_t waiting() const;

private:
    struct Waiter {
        std::int64_t bytes;
        const Demand* demand;
        ThreadPool::BlockingScope* scope;
        // Looked at in each pass.
        PictureDemand::Level level = PictureDemand::Level::OnScreen;
        bool granted = false;
        bool gone = false;
    };
    static PictureDemand::Level level_of(const Demand& demand);
    // Whether a waiter at `level` or above is waiting, as of the last pass.
    bool waits_at_or_above_locked(PictureDemand::Level level) const;
    void give_back(std::int64_t bytes);
    // Looks at the waiters' demands, sends those gone away, and grants the others in their
    // turn while they fit, stopping at the first that does not.
    void serve_waiters_locked();

    const std::int64_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::int64_t in_use_ = 0;
    // In the order they came.
    std::list<Waiter*> waiters_;
};

}  // namespace lx
