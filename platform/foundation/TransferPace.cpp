#include "platform/foundation/TransferPace.h"

#include <algorithm>

#include "platform/foundation/HttpClient.h"

namespace lx {

TransferPace::TransferPace(const HttpOptions& options)
    : first_bytes_(options.timeout),
      stall_time_(options.stall_time),
      stall_bytes_per_second_(options.stall_bytes_per_second),
      stall_bytes_(options.stall_bytes_per_second *
                   static_cast<std::uint64_t>(options.stall_time.count()) / 1000) {}

TransferPace::Verdict TransferPace::update(std::chrono::milliseconds elapsed,
                                           std::uint64_t sent,
                                           std::uint64_t received) {
    if (!replying_) {
        if (received == 0) {
            if (sent > sent_) {
                // What went up is out of sight in the socket buffers and the server's until it
                // is read: a server at the stall pace reads it after what came before.
                const std::uint64_t bytes = sent - sent_;
                const auto reading = std::chrono::milliseconds(
                    stall_bytes_per_second_ == 0 ? 0 : bytes * 1000 / stall_bytes_per_second_);
                read_by_ = std::max(read_by_, elapsed) + reading;
                sent_ = sent;
            }
            return elapsed - read_by_ >= first_bytes_ ? Verdict::NoReply : Verdict::Running;
        }
        replying_ = true;
        mark_ = elapsed;
        mark_bytes_ = received;
        return Verdict::Running;
    }
    // Each stall_time's worth of bytes starts the next window: a reply that keeps at the pace
    // never runs one out, however long it takes.
    if (received - mark_bytes_ >= stall_bytes_ && received > mark_bytes_) {
        mark_ = elapsed;
        mark_bytes_ = received;
        return Verdict::Running;
    }
    return elapsed - mark_ >= stall_time_ ? Verdict::Stalled : Verdict::Running;
}

void TransferPace::next_request(std::chrono::milliseconds elapsed) {
    sent_ = 0;
    read_by_ = elapsed;
    replying_ = false;
}

}  // namespace lx
