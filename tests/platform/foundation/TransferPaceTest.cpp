#include "platform/foundation/TransferPace.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/HttpClient.h"

namespace lx {
namespace {

using Verdict = TransferPace::Verdict;

// What has moved `t` seconds into a transfer: the request's body bytes sent and those of them
// not yet acknowledged, the reply's bytes received, all of the current request, and which
// request of a redirect chain that is.
struct Moved {
    std::uint64_t sent = 0;
    std::uint64_t unacknowledged = 0;
    std::uint64_t received = 0;
    int request = 0;
};

// Feeds the pace a look every tenth of a second, as curl's waits do, and answers the first
// verdict that is not Running with the second it came at (or Running after `seconds`).
std::pair<Verdict, double> run(const std::function<Moved(double t)>& shape, double seconds) {
    TransferPace pace{HttpOptions{}};
    int request = 0;
    for (int tenth = 0; tenth <= static_cast<int>(seconds * 10); ++tenth) {
        const double t = tenth / 10.0;
        const Moved moved = shape(t);
        if (moved.request != request) {
            request = moved.request;
            pace.next_request(std::chrono::milliseconds(tenth * 100));
        }
        const Verdict verdict = pace.update(std::chrono::milliseconds(tenth * 100),
                                            {moved.sent, moved.unacknowledged, moved.received});
        if (verdict != Verdict::Running)
            return {verdict, t};
    }
    return {Verdict::Running, seconds};
}

// The default pace: ten seconds for the first bytes, a stall under 1 KB a second over ten.
TEST(TransferPaceTest, ARunningTransferGoesOnAndASilentOrDrippingOneEnds) {
    struct Case {
        const char* shape;
        std::function<Moved(double)> moved;
        Verdict verdict;
        double at;
    };
    const auto bytes = [](double b) { return static_cast<std::uint64_t>(b); };
    // A body the socket buffers took at once, acknowledged as the server reads it at `pace`
    // bytes a second until `until` seconds.
    const auto read_at = [&](std::uint64_t body, double pace, double until) {
        return [=](double t) {
            const auto acknowledged =
                std::min<std::uint64_t>(body, bytes(std::min(t, until) * pace));
            return Moved{body, body - acknowledged, 0};
        };
    };
    const Case cases[] = {
        {"a host that never answers", [](double) { return Moved{}; }, Verdict::NoReply, 10},
        {"a reply after nine seconds, then 100 KB/s for a minute",
         [&](double t) {
             return Moved{0, 0, t < 9 ? 0 : bytes(1 + (t - 9) * 100'000)};
         },
         Verdict::Running, 70},
        {"a 2.5 MB photo at 100 KB/s",
         [&](double t) {
             return Moved{0, 0, bytes(t * 100'000)};
         },
         Verdict::Running, 26},
        {"just over the stall's pace, for five minutes",
         [&](double t) {
             return Moved{0, 0, bytes(t * 1100)};
         },
         Verdict::Running, 300},
        {"headers, then a byte a second",
         [&](double t) {
             return Moved{0, 0, bytes(200 + t)};
         },
         Verdict::Stalled, 10},
        {"a megabyte in five seconds, then nothing",
         [&](double t) {
             return Moved{0, 0, bytes(std::min(t, 5.0) * 200'000)};
         },
         Verdict::Stalled, 15},
        // A body going up is no silence while the server acknowledges it; the wait for the
        // reply starts when it has acknowledged every byte.
        {"1.5 MB read in 15 seconds, then silence", read_at(1'500'000, 100'000, 15),
         Verdict::NoReply, 25},
        {"10 KB at once, then silence", read_at(10'240, 1e9, 1), Verdict::NoReply, 10},
        {"2 MB read at 50 KB a second, answered two seconds after the last is acknowledged",
         [&](double t) {
             Moved moved = read_at(2'000'000, 50'000, 40)(t);
             moved.received = t < 42 ? 0 : 300;
             return moved;
         },
         Verdict::Running, 50},
        {"4 MB read just over the stall's pace", read_at(4'000'000, 1100, 300), Verdict::Running,
         300},
        // A server that stops reading acknowledges no more once its buffers are full.
        {"1.5 MB of which the server reads 300 KB", read_at(1'500'000, 100'000, 3),
         Verdict::RequestStalled, 13},
        {"1.5 MB read at 300 bytes a second", read_at(1'500'000, 300, 60), Verdict::RequestStalled,
         10},
        {"a body going up as acknowledged, 300 bytes a second",
         [&](double t) {
             return Moved{bytes(t * 300), 0, 0};
         },
         Verdict::RequestStalled, 10},
        // Each hop of a redirect chain answers in six seconds: none is silent for ten, though
        // the chain is silent far longer after the first reply.
        {"three requests, each answered after six seconds",
         [&](double t) {
             const int request = std::min(static_cast<int>(t / 6.1), 2);
             const double since = t - request * 6.1;
             return Moved{0, 0, since < 6 ? 0u : 300u, request};
         },
         Verdict::Running, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const auto [verdict, at] = run(c.moved, c.at + 1);
        if (c.verdict == Verdict::Running) {
            EXPECT_EQ(verdict, Verdict::Running) << "ended at " << at;
            continue;
        }
        EXPECT_EQ(verdict, c.verdict);
        EXPECT_NEAR(at, c.at, 0.15);
    }
}

}  // namespace
}  // namespace lx
