#pragma once

#include <chrono>
#include <cstdint>

namespace lx {

struct HttpOptions;

// Decides when a transfer still running has given up on arriving. Before the reply's first
// byte it may wait `HttpOptions::timeout`, counted from the start and afresh from each byte of
// the request's body sent (a long upload is not a silent host); from the first byte on, the
// reply ends only when it stalls: when fewer than `stall_bytes_per_second` come on average over
// a whole `stall_time`. A steady reply of any length runs on, up to the outer bound curl keeps
// (HttpOptions::longest_transfer). Times are since the transfer started.
class TransferPace {
public:
    enum class Verdict { Running, NoReply, Stalled };

    explicit TransferPace(const HttpOptions& options);

    // Notes the request's body bytes sent and the reply's bytes (headers and body) received so
    // far, `elapsed` after the start, and answers whether the transfer may go on.
    Verdict update(std::chrono::milliseconds elapsed, std::uint64_t sent, std::uint64_t received);

private:
    std::chrono::milliseconds first_bytes_;
    std::chrono::milliseconds stall_time_;
    // The bytes a reply must bring within each stall_time.
    std::uint64_t stall_bytes_;

    std::uint64_t sent_ = 0;
    std::chrono::milliseconds waiting_since_{0};
    // The last time the reply had brought stall_bytes_ more than the time before, and its
    // bytes then. Unset until its first byte.
    bool replying_ = false;
    std::chrono::milliseconds mark_{0};
    std::uint64_t mark_bytes_ = 0;
};

}  // namespace lx
