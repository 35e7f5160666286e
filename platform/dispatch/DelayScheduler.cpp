/*
 * Keeps delayed work in a map ordered by due time, then sequence number. One detached thread
 * sleeps until the earliest entry is due on the current Clock and hands every due entry to its
 * queue. Scheduling and clock changes set woken_ and notify the thread so it recomputes its wait.
 * The exit handler sets stopping_ to end the loop.
 */
#include "platform/dispatch/DelayScheduler.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"

namespace lx {

DelayScheduler& DelayScheduler::shared() {
    // Never destroyed: other threads may schedule work while the process exits.
    static DelayScheduler* scheduler = [] {
        auto* created = new DelayScheduler;
        // Registered inside the one-time initialiser, so it is added once; it only stops the
        // thread, and the object stays alive.
        std::atexit([] { shared().stop(); });
        return created;
    }();
    return *scheduler;
}

DelayScheduler::DelayScheduler() {
    Clock::add_change_observer([this] {
        {
            std::lock_guard lock(mutex_);
            woken_ = true;
        }
        cv_.notify_one();
    });
    std::thread([this] { work(); }).detach();
}

void DelayScheduler::schedule(double delay_seconds,
                              std::shared_ptr<DispatchQueue> queue,
                              std::function<void()> fn) {
    // A negative delay counts as zero, so that work is due now and goes out on the thread's next
    // pass.
    const double due = Clock::now_seconds() + std::max(0.0, delay_seconds);
    {
        std::lock_guard lock(mutex_);
        // The sequence number breaks ties, so two pieces due at the same second go out in
        // scheduling order.
        pending_.emplace(std::pair(due, next_sequence_++), Work{std::move(queue), std::move(fn)});
        woken_ = true;
    }
    cv_.notify_one();
}

void DelayScheduler::discard_all() {
    Schedule discarded;  // destroyed after the lock is released
    std::lock_guard lock(mutex_);
    discarded.swap(pending_);
}

void DelayScheduler::work() {
    pthread_setname_np(pthread_self(), "lx.after");
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_)
            return;
        // The clock is fetched anew each pass, so a newly installed clock takes effect at the next
        // wake.
        const std::shared_ptr<Clock> clock = Clock::current();
        const double now = clock->now().count();
        std::vector<Work> due;
        while (!pending_.empty() && pending_.begin()->first.first <= now)
            due.push_back(std::move(pending_.extract(pending_.begin()).mapped()));
        if (!due.empty()) {
            // Work is handed over without holding mutex_, so schedule can run meanwhile.
            lock.unlock();
            for (Work& work : due)
                work.queue->async(std::move(work.fn));
            due.clear();
            lock.lock();
            // Looks again, since more work may have come due while the lock was released.
            continue;
        }
        std::optional<double> wait;  // real seconds; nothing means until woken
        if (!pending_.empty())
            wait = clock->real_seconds_until(TimePoint(pending_.begin()->first.first));
        const auto woken = [this] { return woken_ || stopping_; };
        // Sleeps at most kMaxSleepSeconds at a time; on a ManualClock, future work gives no wait,
        // so only a clock change or new work wakes the thread.
        if (wait)
            cv_.wait_for(lock,
                         std::chrono::duration<double>(std::min(*wait, Clock::kMaxSleepSeconds)),
                         woken);
        else
            cv_.wait(lock, woken);
        // Cleared after each wake, so the next pass sleeps again unless another change arrives.
        woken_ = false;
    }
}

void DelayScheduler::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_one();
}

}  // namespace lx
