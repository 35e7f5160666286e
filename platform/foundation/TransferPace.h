#pragma once

#include <chrono>
#include <cstdint>

namespace lx {

struct HttpOptions;

// Decides when a transfer still running has given up on arriving. Before the reply's first
// byte it may wait `HttpOptions::timeout`, counted from when the server can have read the
// request's body: bytes handed to the socket may still sit in its buffers and the server's, so
// each byte sent is given its time to be read at `stall_bytes_per_second` (a body that keeps
// going up, or a tail the buffers took at once, is not a silent host). From the first byte
// on, the reply ends only when it stalls: when fewer than `stall_bytes_per_second` come on
// average over a whole `stall_time`. A steady reply of any length runs on, up to the outer
// bound curl keeps (HttpOptions::longest_transfer). Each request of a redirect chain starts
// afresh (next_request). Times are since the transfer started.
class TransferPace {
public:
    enum class Verdict { Running, NoReply, Stalled };

    explicit TransferPace(const HttpOptions& options);

    // Notes the request's body bytes sent and the reply's bytes (headers and body of the final
    // response, not of an interim one such as 100 Continue) received so far, both counted
    // from the current request, `elapsed` after the start, and answers whether the transfer
    // may go on.
    Verdict update(std::chrono::milliseconds elapsed, std::uint64_t sent, std::uint64_t received);

    // A redirect was followed at `elapsed`: the next request waits for its own reply.
    void next_request(std::chrono::milliseconds elapsed);

private:
    std::chrono::milliseconds first_bytes_;
    std::chrono::milliseconds stall_time_;
    std::uint64_t stall_bytes_per_second_;
    // The bytes a reply must bring within each stall_time.
    std::uint64_t stall_bytes_;

    std::uint64_t sent_ = 0;
    // When a server reading at the stall pace can have read every byte sent so far: the wait
    // for the reply counts from here.
    std::chrono::milliseconds read_by_{0};
    // The last time the reply had brought stall_bytes_ more than the time before, and its
    // bytes then. Unset until its first byte.
    bool replying_ = false;
    std::chrono::milliseconds mark_{0};
    std::uint64_t mark_bytes_ = 0;
};

}  // namespace lx
