#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/dispatch/Clock.h"

namespace lx {

// A one-shot timer with a thread of its own, for work that must run within a bound whatever
// else the process does (a sync that makes answered writes durable). Nothing else runs on its
// thread, so no pool's backlog holds it back, and its time is kept here, where no scheduler
// can drop it.
//
// It reads the current Clock like every timer: a test's ManualClock moves it. A timer armed on
// one clock fires as soon as another is installed: the time it was armed for means nothing on
// the new clock, and for such work early is safe where never is not.
class TimerThread {
public:
    // `fire` runs on the timer's thread, named `name` (at most 15 characters).
    TimerThread(std::string name, std::function<void()> fire);
    // Joins the thread: a firing under way ends first, one not yet due is dropped. Never from
    // `fire` itself.
    ~TimerThread();
    TimerThread(const TimerThread&) = delete;
    TimerThread& operator=(const TimerThread&) = delete;

    // Fires once `seconds` have passed on the current clock, or at the time already set when
    // that is sooner. Any thread, `fire` included.
    void arm(double seconds);

private:
    // Every timer alive is woken on each clock change, to look at the time again.
    static void add_live(TimerThread* timer);
    static void remove_live(TimerThread* timer);
    void wake();
    void run();

    const std::string name_;
    const std::function<void()> fire_;

    std::mutex mutex_;
    std::condition_variable cv_;
    // When to fire, and the clock that time is on; nothing while disarmed.
    std::optional<TimePoint> due_;
    std::shared_ptr<Clock> due_clock_;
    bool woken_ = false;
    bool stopping_ = false;
    // Last: it starts once everything it reads is made.
    std::thread thread_;
};

}  // namespace lx
