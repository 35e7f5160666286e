/*
 * The constructor saves the current clock before installing the manual one; the destructor drops
 * timers and delayed work first, then restores the saved clock.
 */
#include "tests/support/ManualClockScope.h"

#include "platform/dispatch/DelayScheduler.h"
#include "platform/dispatch/RunLoop.h"

namespace lx::test {

ManualClockScope::ManualClockScope(double start_seconds)
    : clock_(std::make_shared<ManualClock>(start_seconds)), previous_(Clock::current()) {
    Clock::set_current(clock_);
}

ManualClockScope::~ManualClockScope() {
    RunLoop::main().cancel_all_timers();
    DelayScheduler::shared().discard_all();
    Clock::set_current(previous_);
}

}  // namespace lx::test
