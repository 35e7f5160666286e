#include "platform/host/StopSignals.h"

#include <gtest/gtest.h>

#include <csignal>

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
        }
        EXPECT_EQ(SignalHandlingScope::handler_of(signal), SIG_DFL);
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
