#include "platform/dispatch/TimerThread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/dispatch/Semaphore.h"
#include "tests/support/ManualClockScope.h"

namespace lx {
namespace {

TEST(TimerThreadTest, FiresAtTheSoonerOfTheTimesItWasArmedFor) {
    test::ManualClockScope time;
    Semaphore fired;
    std::atomic<int> firings = 0;
    TimerThread timer("test.timer", [&] {
        ++firings;
        fired.signal();
    });

    timer.arm(2);
    timer.arm(1);
    time.advance(1);
    ASSERT_TRUE(fired.wait_for(20));
    EXPECT_EQ(firings, 1);

    // Armed again once it has fired; a later time does not put off the one already set.
    timer.arm(1);
    timer.arm(3);
    time.advance(1);
    ASSERT_TRUE(fired.wait_for(20));
    EXPECT_EQ(firings, 2);
}

// The time it was armed for means nothing on another clock (a test's clock ending, a manual
// clock installed over the steady one): it fires rather than wait for that time there.
TEST(TimerThreadTest, AnotherClockFiresItAtOnce) {
    test::ManualClockScope time;
    Semaphore fired;
    TimerThread timer("test.timer", [&] { fired.signal(); });
    timer.arm(60);
    {
        test::ManualClockScope other(1000);
        EXPECT_TRUE(fired.wait_for(20));
        timer.arm(60);
    }
    EXPECT_TRUE(fired.wait_for(20));
}

}  // namespace
}  // namespace lx
