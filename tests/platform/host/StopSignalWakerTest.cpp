#include "platform/host/StopSignalWaker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>
#include <memory>

#include "platform/host/StopSignals.h"
#include "tests/support/SignalHandlingScope.h"

namespace lx {
namespace {

using test::SignalHandlingScope;

// Longer than any wake takes, however busy the machine: reaching it means no wake came.
constexpr auto kPatience = std::chrono::seconds(60);

// A host's wait that a signal handler cannot end (SDL's) is ended from the waker's thread, for a
// signal that lands while the waker lives and for one that landed before it was made.
TEST(StopSignalWakerTest, ASignalRunsTheWakeOnTheWakersThread) {
    struct Case {
        int signal;
        bool before;
    };
    for (const Case& c : {Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGINT, true}}) {
        SCOPED_TRACE(std::to_string(c.signal) + (c.before ? " before the waker" : ""));
        const SignalHandlingScope inherited(c.signal, SIG_DFL);
        const StopSignals stop;
        if (c.before)
            std::raise(c.signal);
        std::promise<std::thread::id> woken;
        auto woken_on = woken.get_future();
        const StopSignalWaker waker([&] { woken.set_value(std::this_thread::get_id()); });
        if (!c.before)
            std::raise(c.signal);
        ASSERT_EQ(woken_on.wait_for(kPatience), std::future_status::ready);
        EXPECT_NE(woken_on.get(), std::this_thread::get_id());
    }
}

// Without a signal the waker ends with its owner and wakes nobody.
TEST(StopSignalWakerTest, WithoutASignalNothingWakes) {
    const SignalHandlingScope inherited(SIGINT, SIG_DFL);
    const StopSignals stop;
    int wakes = 0;
    {
        const StopSignalWaker waker([&] { ++wakes; });
    }
    EXPECT_EQ(wakes, 0);
}

}  // namespace
}  // namespace lx
