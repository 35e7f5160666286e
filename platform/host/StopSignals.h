#pragma once

#include <csignal>

namespace lx {

// Ctrl+C (SIGINT) and SIGTERM for a run that must end in order: while one lives, either signal
// is only noted, and the run loop's owner asks `received` at each turn and stops. A signal the
// process was started with ignored (a background job of a shell without job control) stays
// ignored. The earlier handling of both comes back when it goes. One at a time; main thread.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();

    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that arrived since this started (the last one, when several did), or 0.
    static int received();

private:
    struct sigaction previous_int_ {};
    struct sigaction previous_term_ {};
    bool took_int_ = false;
    bool took_term_ = false;
};

}  // namespace lx
