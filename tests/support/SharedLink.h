#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>

namespace lx::test {

// One link that every reply drawing from it shares, as a phone's mobile link: its bytes a
// second are divided among the transfers at once, so each is slower the more there are. A
// sender takes each piece's time in turn (first come first), and sleeps until its piece has
// gone out. Safe from any thread.
class SharedLink {
public:
    explicit SharedLink(std::size_t bytes_per_second) : bytes_per_second_(bytes_per_second) {}
    SharedLink(const SharedLink&) = delete;
    SharedLink& operator=(const SharedLink&) = delete;

    // When a piece of `bytes` taken now will have gone out over the link.
    std::chrono::steady_clock::time_point take(std::size_t bytes);

private:
    const std::size_t bytes_per_second_;
    std::mutex mutex_;
    std::chrono::steady_clock::time_point free_at_{};
};

}  // namespace lx::test
