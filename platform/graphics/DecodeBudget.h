#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>

#include "platform/dispatch/ThreadPool.h"

namespace lx {

// Bytes that outside pictures may hold at once: the decodes' memory (shared(), what each will
// allocate, PictureDecoder::cost, taken before it allocates anything), the bodies downloading and
// waiting for their decode, the bodies read back from the disk (PictureDownloads). However many
// workers take from it (the blocking lane runs up to 64 loads), what they hold stays within the
// budget. A take that does not fit waits, marked as waiting (ThreadPool::BlockingScope) so that a
// pool worker waiting here holds no other work up, in its turn: what views want on screen before
// what only hidden views want, first come first within a level, and gone at once when nobody
// wants it any more (a take with no demand is on screen, and never gone). Bytes given back are
// handed on to the first waiters, which their pools count as computing from then on, before
// their threads have woken (a headless frame waits for them). A grant may grow (a body as its
// bytes come) past the waiters of its own level, never past a waiter of a higher one. What is
// more than the whole budget is never granted. Safe from any thread; a demand must not take from
// the budget.
class DecodeBudget {
public:
    // Who wants what a take is for, in the order takes are served: nobody any more, only views
    // out of every window, a view on screen.
    enum class Level { Gone, Hidden, OnScreen };
    // The level now; none: on screen.
    using Demand = std::function<Level()>;

    explicit DecodeBudget(std::int64_t capacity_bytes);
    DecodeBudget(const DecodeBudget&) = delete;
    DecodeBudget& operator=(const DecodeBudget&) = delete;

    // The budget every outside picture's decode shares (kSharedBytes).
    static DecodeBudget& shared();

    // Bytes taken from a budget, given back when the grant goes.
    class Grant {
    public:
        Grant(Grant&& other) noexcept;
        Grant& operator=(Grant&&) = delete;
        Grant(const Grant&) = delete;
        Grant& operator=(const Grant&) = delete;
        ~Grant();

        std::int64_t bytes() const { return bytes_; }
        // Holds `bytes` in all when the room for the rest is free now, and nothing waits at a
        // higher level than its own; answers whether it holds them.
        bool grow_to(std::int64_t bytes);
        // Gives back what it holds beyond `bytes`.
        void shrink_to(std::int64_t bytes);

    private:
        friend class DecodeBudget;
        Grant(DecodeBudget* budget, std::int64_t bytes, Demand demand)
            : budget_(budget), bytes_(bytes), demand_(std::move(demand)) {}

        DecodeBudget* budget_;
        std::int64_t bytes_;
        Demand demand_;
    };

    // Waits until `bytes` are granted in their turn; nothing, at once, for more than the whole
    // budget or a negative count, and as soon as the demand is gone.
    std::optional<Grant> take(std::int64_t bytes, Demand demand = {});
    // Takes `bytes` when they fit now and nothing waits at the demand's level or above; nothing
    // otherwise, and for a demand gone.
    std::optional<Grant> try_take(std::int64_t bytes, Demand demand = {});
    // A demand changed: the waiters are looked at again.
    void demand_changed();

    std::int64_t capacity() const { return capacity_; }
    // The bytes granted now.
    std::int64_t in_use() const;
    // The takes waiting for room now.
    std::size_t waiting() const;

    // The dearest decode an outside picture may take (PictureDecoder::kMaxDecodeBytes: a
    // progressive photo of about 20 million pixels), which then runs alone, or many small ones.
    static constexpr std::int64_t kSharedBytes = 64LL * 1024 * 1024;

private:
    struct Waiter {
        std::int64_t bytes;
        const Demand* demand;
        ThreadPool::BlockingScope* scope;
        // Looked at in each pass.
        Level level = Level::OnScreen;
        bool granted = false;
        bool gone = false;
    };
    static Level level_of(const Demand& demand);
    // Whether a waiter at `level` or above is waiting, as of the last pass.
    bool waits_at_or_above_locked(Level level) const;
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
