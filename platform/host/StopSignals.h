#pragma once

#include <csignal>
#include <iosfwd>

namespace lx {

// Ctrl+C (SIGINT) and SIGTERM for a run that must end in order: while one lives, the first of
// either signal is only noted, and the hosts ask `received` at each turn of their loop and stop.
// `lingxi`'s main makes one before anything else, so a signal at any moment of a run ends it
// through the same exit. From the first signal on, both take their default action again (once
// no Hold lives, below): a second one, while that exit (or whatever comes before the loop's next
// turn) is held up, ends the process at once, as a second Ctrl+C at a terminal is meant to. A
// signal the process was started with ignored (a background job of a shell without job control)
// stays ignored. The earlier handling of both comes back when it goes. One at a time; main thread.
//
// Writes that an end must not cut in two (the unsent post's, from the tap on 发送 until its
// record is on the disk) take a Hold: while one lives, a second signal waits for the last hold
// to go and then ends the process as it would have. A hold taken after the first signal (a tap
// in the turn the signal came in, before the loop looked) protects its write as one taken
// before does: it takes the signals back from their default action. A second signal that came
// before it ended the process already. A third ends it at once, so a stuck disk cannot keep it
// alive.
class StopSignals {
public:
    // Any thread.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

    StopSignals();
    ~StopSignals();

    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that arrived while one lives (the last one, when several did), or 0.
    static int received();
    // A descriptor that turns readable when the first signal is noted and stays so until the
    // next StopSignals is made: a thread waits for it in poll() beside its own descriptors
    // (StopSignalWaker), since a handler may call next to nothing itself. -1 before the first
    // StopSignals; kept for the process, so a handler never writes to a closed descriptor.
    static int descriptor();
    // Says on `err` that the signal ended the run, and answers the exit status for it: 128 +
    // the signal's number.
    static int report_interrupted(int signal, std::ostream& err);

private:
    struct sigaction previous_int_ {};
    struct sigaction previous_term_ {};
    bool took_int_ = false;
    bool took_term_ = false;
};

}  // namespace lx
