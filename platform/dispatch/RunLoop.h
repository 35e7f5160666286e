#pragma once

#include <cstdint>
#include <functional>

namespace lx {

using TimerId = std::uint64_t;

// The main thread's loop: tasks posted from any thread, timers on the current Clock, and hooks
// through which a host feeds input and draws frames. Only the thread that runs the loop
// executes tasks and timers.
class RunLoop {
public:
    static RunLoop& main();

    // Thread-safe.
    void post(std::function<void()> task);
    TimerId add_timer(double delay_seconds, std::function<void()> fn, double repeat_seconds = 0);
    void cancel_timer(TimerId id);

    // Runs until quit(); hosts call it on the main thread.
    void run();
    void quit();

    // Runs tasks and timers that are ready until the predicate holds or `timeout_seconds` of real
    // time pass (time on a manual clock does not move by itself). Answers the predicate.
    bool run_until(const std::function<bool()>& predicate, double timeout_seconds);

    // Runs every task and due timer, including ones they post, until none is ready.
    void drain();

    // Called once per loop turn on the loop's thread: input polling, then drawing.
    // An input hook answers how long it may block waiting for events (seconds).
    void set_input_hook(std::function<void(double max_wait_seconds)> hook);
    void set_frame_hook(std::function<void()> hook);

    bool is_loop_thread() const;
    // Wakes a blocked loop (for hosts whose input source signals from another thread).
    void wake();

private:
    RunLoop() = default;
};

}  // namespace lx
