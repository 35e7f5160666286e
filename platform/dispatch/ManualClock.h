#pragma once

#include <atomic>

#include "platform/dispatch/Clock.h"

namespace lx {

// A clock that moves only when told. Moving it wakes everything that sleeps on the clock (run
// loop timers, delayed dispatch), so work due within the jump runs at once: a five-second
// banner is tested in microseconds.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start_seconds = 0) : now_(start_seconds) {}

    TimePoint now() const override { return TimePoint(now_.load()); }
    std::optional<double> real_seconds_until(TimePoint due) const override;

    void advance(double seconds);
    void set(double seconds);

private:
    std::atomic<double> now_;
};

}  // namespace lx
