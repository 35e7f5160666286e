#include "platform/foundation/TransferPace.h"

#include <algorithm>

#include "platform/foundation/HttpClient.h"

namespace lx {

void TransferPace::Window::start(std::chrono::milliseconds elapsed, std::uint64_t count) {
    mark = elapsed;
    bytes = count;
}

bool TransferPace::Window::stalled(std::chrono::milliseconds elapsed,
                                   std::uint64_t count,
                                   std::uint64_t stall_bytes,
                                   std::chrono::milliseconds stall_time) {
    // Each stall_time's worth of bytes starts the next window: a count that keeps at the pace
    // never runs one out, however long it takes.
    if (count > bytes && count - bytes >= stall_bytes) {
        start(elapsed, count);
        return false;
    }
    return elapsed - mark >= stall_time;
}

TransferPace::TransferPace(const HttpOptions& options)
    : first_bytes_(options.timeout),
      stall_time_(options.stall_time),
      stall_bytes_(options.stall_bytes_per_second *
                   static_cast<std::uint64_t>(options.stall_time.count()) / 1000) {}

TransferPace::Verdict TransferPace::update(std::chrono::milliseconds elapsed, const Moved& moved) {
    if (!replying_ && moved.received == 0)
        return before_reply(elapsed, moved);
    if (!replying_) {
        replying_ = true;
        reply_.start(elapsed, moved.received);
        return Verdict::Running;
    }
    return reply_.stalled(elapsed, moved.received, stall_bytes_, stall_time_) ? Verdict::Stalled
                                                                              : Verdict::Running;
}

TransferPace::Verdict TransferPace::before_reply(std::chrono::milliseconds elapsed,
                                                 const Moved& moved) {
    // The count of unacknowledged bytes holds the request's headers, and over TLS its records'
    // framing: the body's bytes acknowledged are near enough for a pace.
    const std::uint64_t acknowledged = moved.sent - std::min(moved.sent, moved.unacknowledged);
    if (moved.sent > sent_ || moved.unacknowledged > 0) {
        if (!sending_)
            acknowledged_.start(elapsed, acknowledged);
        sending_ = true;
        sent_ = moved.sent;
        return acknowledged_.stalled(elapsed, acknowledged, stall_bytes_, stall_time_)
                   ? Verdict::RequestStalled
                   : Verdict::Running;
    }
    if (sending_) {
        sending_ = false;
        waiting_since_ = elapsed;
    }
    return elapsed - waiting_since_ >= first_bytes_ ? Verdict::NoReply : Verdict::Running;
}

void TransferPace::next_request(std::chrono::milliseconds elapsed) {
    sent_ = 0;
    sending_ = false;
    waiting_since_ = elapsed;
    replying_ = false;
}

}  // namespace lx
