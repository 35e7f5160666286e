#pragma once

#include <chrono>
#include <cstdint>

namespace lx {

struct HttpOptions;

// Decides when a transfer still running has given up on arriving. A request's body goes up
// while the server acknowledges its bytes: the kernel counts what it has not yet acknowledged,
// and a body whose acknowledged bytes stall (fewer than `stall_bytes_per_second` on average
// over a whole `stall_time`) ends there, a server that stopped reading. Before the reply's
// first byte it may wait `HttpOptions::timeout`, counted from when the server has acknowledged
// every byte sent: what it acknowledged it holds, and what it has yet to read of it is within
// its receive window, a moment's reading. From the first byte on, the reply ends only when it
// stalls at the same pace. A steady body or reply of any length runs on, up to the outer bound
// curl keeps (HttpOptions::longest_transfer). Each request of a redirect chain starts afresh
// (next_request). Times are since the transfer started.
class TransferPace {
public:
    enum class Verdict { Running, NoReply, RequestStalled, Stalled };

    // What has moved of the current request, so far.
    struct Moved {
        // The request's body bytes handed to the socket.
        std::uint64_t sent = 0;
        // The bytes handed to the socket that the server has not acknowledged yet.
        std::uint64_t unacknowledged = 0;
        // The reply's bytes: headers and body of the final response, not of an interim one
        // such as 100 Continue.
        std::uint64_t received = 0;
    };

    explicit TransferPace(const HttpOptions& options);

    // Notes what has moved `elapsed` after the start and answers whether the transfer may go
    // on.
    Verdict update(std::chrono::milliseconds elapsed, const Moved& moved);

    // A redirect was followed at `elapsed`: the next request waits for its own reply.
    void next_request(std::chrono::milliseconds elapsed);

private:
    // A count of bytes that must grow by stall_bytes_ within each stall_time_.
    struct Window {
        std::chrono::milliseconds mark{0};
        std::uint64_t bytes = 0;

        void start(std::chrono::milliseconds elapsed, std::uint64_t count);
        // Whether the count has stalled; each stall_bytes more starts the next window.
        bool stalled(std::chrono::milliseconds elapsed,
                     std::uint64_t count,
                     std::uint64_t stall_bytes,
                     std::chrono::milliseconds stall_time);
    };

    Verdict before_reply(std::chrono::milliseconds elapsed, const Moved& moved);

    std::chrono::milliseconds first_bytes_;
    std::chrono::milliseconds stall_time_;
    // The bytes a body or reply must move within each stall_time.
    std::uint64_t stall_bytes_;

    std::uint64_t sent_ = 0;
    // Whether the last look found body bytes going up or not yet acknowledged; the wait for the
    // reply counts from the first look that finds none.
    bool sending_ = false;
    std::chrono::milliseconds waiting_since_{0};
    Window acknowledged_;
    // Unset until the reply's first byte.
    bool replying_ = false;
    Window reply_;
};

}  // namespace lx
