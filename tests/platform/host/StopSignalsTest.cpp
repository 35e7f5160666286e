#include "platform/host/StopSignals.h"

#include <poll.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "tests/support/SignalHandlingScope.h"

namespace lx {
namespace {

using test::SignalHandlingScope;

TEST(StopSignalsTest, ASignalIsOnlyNotedWhileItLivesAndTheEarlierHandlingComesBack) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const SignalHandlingScope inherited(signal, SIG_DFL);
        {
            const StopSignals stop;
            EXPECT_EQ(StopSignals::received(), 0);
            std::raise(signal);
            EXPECT_EQ(StopSignals::received(), signal);
            // A second one is not waited for: the kernel ends the process, whatever it waits on.
            EXPECT_EQ(SignalHandlingScope::handler_of(signal), SIG_DFL);
        }
        EXPECT_EQ(SignalHandlingScope::handler_of(signal), SIG_DFL);
    }
}

// A thread waits for the signal on the descriptor (StopSignalWaker). It turns readable with the
// first signal and stays so, and a signal an earlier run noted does not wake the next one.
TEST(StopSignalsTest, TheDescriptorIsReadableFromTheFirstSignalUntilTheNextRun) {
    const SignalHandlingScope inherited(SIGINT, SIG_DFL);
    auto readable = [] {
        pollfd wait{StopSignals::descriptor(), POLLIN, 0};
        return poll(&wait, 1, 0) == 1;
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const StopSignals stop;
        ASSERT_GE(StopSignals::descriptor(), 0);
        EXPECT_FALSE(readable());
        std::raise(SIGINT);
        EXPECT_TRUE(readable());
        EXPECT_TRUE(readable());
    }
}

// The first signal asks for an orderly end; a second one while that end is held up (a stuck
// disk, a launch waiting on a lock) ends the process at once, as the second Ctrl+C at a
// terminal is meant to.
TEST(StopSignalsTest, ASecondSignalEndsTheProcessAtOnce) {
    // A fresh process, started as any test is. ThreadSanitizer holds a signal back until the
    // thread next leaves one of its interceptors, which a child forked from a process with
    // threads (the earlier tests' workers) no longer does: that child never gets the signal.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::pair<int, int> cases[] = {{SIGINT, SIGINT}, {SIGTERM, SIGTERM}, {SIGINT, SIGTERM}};
    for (const auto& [first, second] : cases) {
        SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
        const SignalHandlingScope inherited_first(first, SIG_DFL);
        const SignalHandlingScope inherited_second(second, SIG_DFL);
        EXPECT_EXIT(
            {
                const StopSignals stop;
                std::raise(first);
                std::raise(second);
            },
            testing::KilledBySignal(second), "");
    }
}

// Writes that must not be cut in two hold the signals back: a second signal waits for the last
// hold to go and then ends the process, and a third does not wait, so a stuck write cannot keep
// the process alive. A hold taken after the first signal (a tap on 发送 in the turn the signal
// came in, when no hold lived) holds them back as one taken before does.
TEST(StopSignalsTest, ASecondSignalWaitsForTheHoldsAndAThirdDoesNot) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signal : {SIGINT, SIGTERM}) {
        for (bool taken_after_first : {false, true}) {
            SCOPED_TRACE(
                std::to_string(signal) +
                (taken_after_first ? ", the first hold taken after the first signal" : ""));
            const SignalHandlingScope inherited(signal, SIG_DFL);
            EXPECT_EXIT(
                {
                    const StopSignals stop;
                    {
                        std::optional<StopSignals::Hold> first_write;
                        if (!taken_after_first)
                            first_write.emplace();
                        std::raise(signal);
                        if (taken_after_first)
                            first_write.emplace();
                        auto second_write = std::make_unique<StopSignals::Hold>();
                        std::raise(signal);
                        second_write.reset();
                        std::fputs("the writes ended\n", stderr);
                    }
                    std::_Exit(0);
                },
                testing::KilledBySignal(signal), "the writes ended");
            EXPECT_EXIT(
                {
                    const StopSignals stop;
                    std::optional<StopSignals::Hold> stuck_write;
                    if (!taken_after_first)
                        stuck_write.emplace();
                    std::raise(signal);
                    if (taken_after_first)
                        stuck_write.emplace();
                    std::raise(signal);
                    std::raise(signal);
                    std::_Exit(0);
                },
                testing::KilledBySignal(signal), "");
        }
    }
}

// A background job of a shell without job control starts with SIGINT ignored, so that Ctrl+C
// at the terminal does not reach it: the run leaves it so.
TEST(StopSignalsTest, ASignalIgnoredAtTheStartStaysIgnored) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const SignalHandlingScope inherited(signal, SIG_IGN);
        {
            const StopSignals stop;
            EXPECT_EQ(SignalHandlingScope::handler_of(signal), SIG_IGN);
            std::raise(signal);
            EXPECT_EQ(StopSignals::received(), 0);
        }
        EXPECT_EQ(SignalHandlingScope::handler_of(signal), SIG_IGN);
    }
}

}  // namespace
}  // namespace lx
