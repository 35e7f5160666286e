/*
 * Checks the process-wide cancel of NetworkTransfers against HttpClient. A get already waiting on
 * a listener that never answers ends as Cancelled once cancel_all runs. A get started after
 * cancel_all is refused without connecting. Each case runs inside EXPECT_EXIT, so the lasting
 * cancel stays confined to a child process, and the child prints its outcome on stderr for the
 * matcher.
 */
#include "platform/foundation/NetworkTransfers.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "platform/foundation/HttpClient.h"
#include "tests/support/SilentListener.h"

namespace lx {
namespace {

// Upper bound on waiting for the listener's connection. If it is exceeded, the child exits with
// code 2, which fails the exit-code check.
constexpr double kGenerousSeconds = 30;

// Turns a result into the word the death-test pattern looks for, telling a cancel apart from any
// other error.
const char* outcome(const HttpResult& result) {
    if (result.ok())
        return "answered";
    return result.error.code == HttpClient::Cancelled ? "cancelled" : "failed otherwise";
}

// Cancelling is for good, so each case runs in a child process of its own.
TEST(NetworkTransfersTest, CancellingEndsATransferWaitingOnAHostThatNeverAnswers) {
    // The threadsafe style re-executes the test binary for the child instead of forking a process
    // that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::SilentListener silent;
            HttpOptions options;
            // Far beyond the wait below: only the cancel ends the transfer in time.
            options.timeout = std::chrono::seconds(120);
            HttpResult result;
            std::thread transfer([&] { result = HttpClient::get(silent.url(), options); });
            if (!silent.wait_for_connections(1, kGenerousSeconds))
                std::_Exit(2);
            NetworkTransfers::cancel_all();
            transfer.join();
            std::fprintf(stderr, "in flight: %s\n", outcome(result));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "in flight: cancelled");
}

TEST(NetworkTransfersTest, ATransferAfterTheCancelIsRefusedWithoutConnecting) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The listener is asked after the get returns, so the expected text requires that the refused
    // get reached it with no connection.
    EXPECT_EXIT(
        {
            test::SilentListener silent;
            NetworkTransfers::cancel_all();
            HttpOptions options;
            options.timeout = std::chrono::seconds(120);
            const HttpResult result = HttpClient::get(silent.url(), options);
            std::fprintf(stderr, "later: %s, %s\n", outcome(result),
                         silent.wait_for_connections(1, 0) ? "connected" : "never connected");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "later: cancelled, never connected");
}

}  // namespace
}  // namespace lx
