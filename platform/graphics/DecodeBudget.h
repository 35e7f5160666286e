#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/dispatch/ThreadPool.h"

namespace lx {

// The memory the decodes of outside pictures may hold at once, in bytes. A decode takes what it
// will allocate (PictureDecoder::cost) before it allocates anything and gives it back when it is
// done, so however many workers decode at once (the blocking lane runs up to 64 loads), their
// pixels in flight stay within the budget. A decode that does not fit beside those in flight
// waits, first come first, marked as waiting (ThreadPool::BlockingScope) so that a pool worker
// waiting here holds no other work up; a decode that ends hands its bytes on to the first ones
// waiting, which their pools count as computing from then on, before their threads have woken
// (a headless frame waits for them). What is more than the whole budget is never granted.
// Safe from any thread.
class DecodeBudget {
public:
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

    private:
        friend class DecodeBudget;
        Grant(DecodeBudget* budget, std::int64_t bytes) : budget_(budget), bytes_(bytes) {}

        DecodeBudget* budget_;
        std::int64_t bytes_;
    };

    // Waits until `bytes` fit beside the decodes in flight and takes them; nothing, at once,
    // for more than the whole budget (or a negative count).
    std::optional<Grant> take(std::int64_t bytes);
    // Takes `bytes` when they fit at once, before anyone waiting; nothing otherwise.
    std::optional<Grant> try_take(std::int64_t bytes);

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
        ThreadPool::BlockingScope* scope;
        bool granted = false;
    };
    void give_back(std::int64_t bytes);
    // Grants the first waiters whose bytes fit, in order, stopping at the first that does not.
    void grant_waiters_locked();

    const std::int64_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::int64_t in_use_ = 0;
    std::deque<Waiter*> waiters_;
};

}  // namespace lx
