#pragma once

#include <functional>
#include <thread>

namespace lx {

// Runs `wake` once, on a thread of its own, when StopSignals notes a signal while it lives (or
// noted one before it was made). A handler may call next to nothing, so it only marks
// StopSignals' descriptor; this thread waits on that mark and does what a handler may not: the
// window host wakes SDL's wait with it, which no signal cuts short, so a Ctrl+C ends the run in
// the turn it lands in.
class StopSignalWaker {
public:
    explicit StopSignalWaker(std::function<void()> wake);
    // Joins the thread: a wake under way ends first; without a signal none runs.
    ~StopSignalWaker();
    StopSignalWaker(const StopSignalWaker&) = delete;
    StopSignalWaker& operator=(const StopSignalWaker&) = delete;

private:
    void run();

    const std::function<void()> wake_;
    // Readable once the owner goes.
    const int stop_descriptor_;
    // Last: it starts once everything it reads is made.
    std::thread thread_;
};

}  // namespace lx
