#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace lx {

using TimerId = std::uint64_t;

// The main thread's loop: tasks posted from any thread, timers on the current Clock, and hooks
// through which a host feeds input and draws frames. Only the thread that runs the loop
// executes tasks and timers, never under the loop's lock.
//
// The loop's thread is the one running it (run, run_until or drain); while nobody runs it, the
// process's main thread. One thread runs it at a time; a task may run it again, nested.
class RunLoop {
public:
    static RunLoop& main();

    // Thread-safe.
    void post(std::function<void()> task);
    // Fires after `delay_seconds` on the current Clock, then every `repeat_seconds` when that is
    // positive. Timers due at the same time fire in the order they were added. A repeating
    // timer that fell behind (the clock jumped several periods) fires once and keeps its phase.
    TimerId add_timer(double delay_seconds, std::function<void()> fn, double repeat_seconds = 0);
    void cancel_timer(TimerId id);
    // When the timer fires next (seconds on the clock it was added on); nothing once it was
    // cancelled or, not repeating, has fired.
    std::optional<double> due_time(TimerId id) const;
    // Cancels every timer. A test's clock scope calls it when the test's time ends, so nothing
    // scheduled on that clock fires into the next test.
    void cancel_all_timers();

    // Runs until quit(); hosts call it on the main thread. Each turn: input (the wait for work
    // happens here), ready tasks, due timers, then the frame hook.
    void run();
    // Ends run() after the current turn. A quit with no run() in progress ends the next run().
    void quit();

    // Runs turns until the predicate holds or `timeout_seconds` of real time pass (time on a
    // manual clock does not move by itself). Answers the predicate, which it checks after every
    // turn and every few milliseconds, so state set by another thread without a post is seen.
    bool run_until(const std::function<bool()>& predicate, double timeout_seconds);

    // Runs every task and due timer, including ones they post, until none is ready. Calls no
    // hook and never waits.
    void drain();

    // Called once per loop turn on the loop's thread: input polling, then drawing.
    // The input hook is told how long it may block waiting for events (seconds, at most one);
    // a host whose input hook blocks also installs a wake hook that interrupts that wait.
    void set_input_hook(std::function<void(double max_wait_seconds)> hook);
    void set_frame_hook(std::function<void()> hook);
    // Called from any thread whenever the loop must look for work again (a post, a timer, a
    // clock change, quit or wake). An SDL host pushes an event so its blocked wait returns.
    void set_wake_hook(std::function<void()> hook);

    bool is_loop_thread() const;
    // Wakes a blocked loop (for hosts whose input source signals from another thread).
    void wake();

private:
    using Task = std::function<void()>;
    using Hook = std::shared_ptr<const std::function<void()>>;
    using InputHook = std::shared_ptr<const std::function<void(double)>>;

    struct Timer {
        double repeat = 0;
        std::shared_ptr<Task> fn;
    };
    // Timers by (due time, id); ids grow, so equal due times keep the order of adding.
    using Schedule = std::map<std::pair<double, TimerId>, Timer>;

    class Scope;

    RunLoop();

    void turn(std::optional<double> deadline);
    void wait_for_work(std::optional<double> deadline);
    bool run_ready_work();
    bool run_ready_tasks();
    bool run_due_timers();
    std::shared_ptr<Task> take_due_timer(double now);
    std::optional<Task> take_task();
    bool has_ready_work_locked() const;
    std::optional<double> real_wait_locked() const;
    void signal_wake();

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Task> tasks_;
    Schedule timers_;
    std::unordered_map<TimerId, double> timer_due_;
    TimerId next_timer_id_ = 1;
    bool woken_ = false;
    bool quit_ = false;
    InputHook input_hook_;
    Hook frame_hook_;
    Hook wake_hook_;

    std::atomic<pid_t> running_thread_ = 0;
    int depth_ = 0;  // nested runs on running_thread_; touched only by that thread
};

}  // namespace lx
