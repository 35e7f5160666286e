/*
 * Hands out back-to-back transmission slots on one simulated link. Each piece lasts its size
 * divided by the rate and starts when the link is next free, or now if that is later.
 */
#include "tests/support/SharedLink.h"

#include <algorithm>

namespace lx::test {

std::chrono::steady_clock::time_point SharedLink::take(std::size_t bytes) {
    // For example, 50000 bytes at 100000 bytes a second lasts 0.5 s.
    const auto duration = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(static_cast<double>(bytes) /
                                      static_cast<double>(bytes_per_second_)));
    std::lock_guard lock(mutex_);
    // Under the lock, so concurrent takers queue one after another. An idle link starts counting
    // from now, not from a slot that is already past.
    free_at_ = std::max(free_at_, std::chrono::steady_clock::now()) + duration;
    return free_at_;
}

}  // namespace lx::test
