#pragma once

#include <chrono>
#include <memory>

namespace lx {

// Seconds since an arbitrary epoch. Every timer, delay and animation reads the current clock,
// so tests can swap in a ManualClock and move time by hand.
using TimePoint = std::chrono::duration<double>;

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;

    // The process-wide clock (a steady clock unless a test installed another).
    static std::shared_ptr<Clock> current();
    static void set_current(std::shared_ptr<Clock> clock);
    static double now_seconds() { return current()->now().count(); }
};

}  // namespace lx
