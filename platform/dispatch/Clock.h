#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lx {

// Seconds since an arbitrary epoch. Every timer, delay and animation reads the current clock,
// so tests can swap in a ManualClock and move time by hand.
using TimePoint = std::chrono::duration<double>;

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;

    // How long, in real seconds, a thread should sleep for `due` to arrive on this clock: zero
    // once it has passed, nothing when time moves only when told (then a sleeper waits to be
    // woken by the change instead).
    virtual std::optional<double> real_seconds_until(TimePoint due) const;

    // The process-wide clock (a steady clock unless a test installed another). Installing a
    // clock, null included (which brings back the steady clock), wakes every sleeper.
    static std::shared_ptr<Clock> current();
    static void set_current(std::shared_ptr<Clock> clock);
    static double now_seconds() { return current()->now().count(); }
    // The longest a sleeper waits at once: a condition variable cannot wait for any duration at
    // all, so longer sleeps are taken in pieces.
    static constexpr double kMaxSleepSeconds = 3600;

    // Threads that sleep until a time on the current clock (the run loop, delayed dispatch)
    // register an observer here; it is called, on the thread that changed things, whenever the
    // clock is replaced or a manual clock moves. Observers live as long as the process.
    static void add_change_observer(std::function<void()> observer);

protected:
    static void notify_changed();
};

}  // namespace lx
