#pragma once

#include <memory>

#include "platform/dispatch/ManualClock.h"

namespace lx::test {

// Installs a ManualClock as the current clock for the life of the scope, then puts the previous
// clock back (the steady clock, outside other scopes). Timers and delayed work still pending
// when the scope ends belong to the test's time and are dropped, so none fires into the next
// test.
class ManualClockScope {
public:
    explicit ManualClockScope(double start_seconds = 0);
    ~ManualClockScope();
    ManualClockScope(const ManualClockScope&) = delete;
    ManualClockScope& operator=(const ManualClockScope&) = delete;

    ManualClock& clock() { return *clock_; }
    void advance(double seconds) { clock_->advance(seconds); }
    double now() const { return clock_->now().count(); }

private:
    std::shared_ptr<ManualClock> clock_;
    std::shared_ptr<Clock> previous_;
};

}  // namespace lx::test
