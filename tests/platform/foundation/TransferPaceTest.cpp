#include "platform/foundation/TransferPace.h"

#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/HttpClient.h"

namespace lx {
namespace {

using Verdict = TransferPace::Verdict;

// What has moved `t` seconds into a transfer: the request's body bytes sent, the reply's
// bytes received, both of the current request, and which request of a redirect chain that is.
struct Moved {
    std::uint64_t sent = 0;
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
        const Verdict verdict =
            pace.update(std::chrono::milliseconds(tenth * 100), moved.sent, moved.received);
        if (verdict != Verdict::Running)
            return {verdict, t};
    }
    return {Verdict::Running, seconds};
}

// The default pace: ten seconds for the first bytes, a stall under 1 KB a second over ten.
TEST(TransferPaceTest, ARunningReplyGoesOnAndASilentOrDrippingOneEnds) {
    struct Case {
        const char* shape;
        std::function<Moved(double)> moved;
        Verdict verdict;
        double at;
    };
    const auto bytes = [](double b) { return static_cast<std::uint64_t>(b); };
    const Case cases[] = {
        {"a host that never answers", [](double) { return Moved{}; }, Verdict::NoReply, 10},
        {"a reply after nine seconds, then 100 KB/s for a minute",
         [&](double t) {
             return Moved{0, t < 9 ? 0 : bytes(1 + (t - 9) * 100'000)};
         },
         Verdict::Running, 70},
        {"a 2.5 MB photo at 100 KB/s",
         [&](double t) {
             return Moved{0, bytes(t * 100'000)};
         },
         Verdict::Running, 26},
        {"just over the stall's pace, for five minutes",
         [&](double t) {
             return Moved{0, bytes(t * 1100)};
         },
         Verdict::Running, 300},
        {"headers, then a byte a second",
         [&](double t) {
             return Moved{0, bytes(200 + t)};
         },
         Verdict::Stalled, 10},
        {"a megabyte in five seconds, then nothing",
         [&](double t) {
             return Moved{0, bytes(std::min(t, 5.0) * 200'000)};
         },
         Verdict::Stalled, 15},
        // Sending a request body is no silence, nor is the server reading what the buffers
        // took: the wait for the reply counts from when it can have read it at the stall pace.
        {"a 30-second upload at 300 bytes a second, then silence",
         [&](double t) {
             return Moved{bytes(std::min(t, 30.0) * 300), 0};
         },
         Verdict::NoReply, 40},
        {"10 KB at once, then silence",
         [&](double t) {
             return Moved{t < 1 ? 0 : 10'240u, 0};
         },
         Verdict::NoReply, 21},
        {"1.5 MB at once, read for 20 seconds, then the reply",
         [&](double t) {
             return Moved{1'500'000, t < 20 ? 0 : bytes(1 + (t - 20) * 100'000)};
         },
         Verdict::Running, 30},
        // Each hop of a redirect chain answers in six seconds: none is silent for ten, though
        // the chain is silent far longer after the first reply.
        {"three requests, each answered after six seconds",
         [&](double t) {
             const int request = std::min(static_cast<int>(t / 6.1), 2);
             const double since = t - request * 6.1;
             return Moved{0, since < 6 ? 0u : 300u, request};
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
