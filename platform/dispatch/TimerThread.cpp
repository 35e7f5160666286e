#include "platform/dispatch/TimerThread.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace lx {

namespace {

struct LiveTimers {
    std::mutex mutex;
    std::set<TimerThread*> timers;
};

// The timer whose firing this thread is running.
thread_local const TimerThread* t_firing = nullptr;

LiveTimers& live_timers() {
    // Never destroyed: the clock's observer reaches it from any thread until the process ends.
    static auto* live = new LiveTimers;
    return *live;
}

}  // namespace

TimerThread::TimerThread(std::string name, std::function<void()> fire)
    : name_(std::move(name)), fire_(std::move(fire)) {
    add_live(this);
    thread_ = std::thread([this] { run(); });
}

TimerThread::~TimerThread() {
    if (t_firing == this) {
        std::fprintf(stderr, "TimerThread '%s': destroyed by its own firing, it cannot join\n",
                     name_.c_str());
        std::abort();
    }
    remove_live(this);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_one();
    thread_.join();
}

// A clock observer lives as long as the process and timers come and go, so one observer
// serves them all.
void TimerThread::add_live(TimerThread* timer) {
    static std::once_flag observing;
    std::call_once(observing, [] {
        Clock::add_change_observer([] {
            LiveTimers& live = live_timers();
            std::lock_guard lock(live.mutex);
            for (TimerThread* each : live.timers)
                each->wake();
        });
    });
    LiveTimers& live = live_timers();
    std::lock_guard lock(live.mutex);
    live.timers.insert(timer);
}

void TimerThread::remove_live(TimerThread* timer) {
    LiveTimers& live = live_timers();
    std::lock_guard lock(live.mutex);
    live.timers.erase(timer);
}

void TimerThread::arm(double seconds) {
    std::shared_ptr<Clock> clock = Clock::current();
    const TimePoint due = clock->now() + TimePoint(std::max(0.0, seconds));
    {
        std::lock_guard lock(mutex_);
        if (due_ && due_clock_ == clock && *due_ <= due)
            return;
        due_ = due;
        due_clock_.swap(clock);
        woken_ = true;
    }
    cv_.notify_one();  // the clock put aside is released after the lock
}

void TimerThread::wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    cv_.notify_one();
}

void TimerThread::run() {
    pthread_setname_np(pthread_self(), name_.c_str());
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_)
            return;
        // Cleared before the clock is read: a change after the read wakes the wait below.
        woken_ = false;
        const auto woken = [this] { return woken_ || stopping_; };
        if (!due_) {
            cv_.wait(lock, woken);
            continue;
        }
        const std::shared_ptr<Clock> clock = Clock::current();
        if (clock != due_clock_ || clock->now() >= *due_) {
            due_.reset();
            due_clock_.reset();
            lock.unlock();
            t_firing = this;
            fire_();
            t_firing = nullptr;
            lock.lock();
            continue;
        }
        const std::optional<double> wait = clock->real_seconds_until(*due_);
        if (wait)
            cv_.wait_for(lock,
                         std::chrono::duration<double>(std::min(*wait, Clock::kMaxSleepSeconds)),
                         woken);
        else
            cv_.wait(lock, woken);
    }
}

}  // namespace lx
