#include "platform/host/StopSignals.h"

#include <atomic>
#include <ostream>

namespace lx {

namespace {

// Written by the handler: a lock-free atomic is safe to touch there.
std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void note_signal(int number);

// Once the handler goes, a signal takes its default action and ends the process.
void stop_noting(int number) {
    struct sigaction current {};
    if (sigaction(number, nullptr, &current) != 0 || current.sa_handler != note_signal)
        return;
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(number, &default_action, nullptr);
}

// The first signal is noted for the hosts to end the run in order. Whoever sends a second one
// will not wait for that end, held up as it may be (a stuck disk, a launch waiting on a lock),
// so from the first on both signals take their default action: the kernel ends the process
// even while every thread waits. A second one that still reaches the handler (it came before
// the handling was put back) is raised again, and lands once the handler returns.
extern "C" void note_signal(int number) {
    const bool first = g_received.exchange(number) == 0;
    stop_noting(SIGINT);
    stop_noting(SIGTERM);
    if (!first)
        raise(number);
}

// Takes the signal unless it is ignored; false when left alone.
bool take(int signal, struct sigaction& previous) {
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
        return false;
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    // Interrupted waits return early, so the loop looks at the signal soon.
    action.sa_flags = 0;
    return sigaction(signal, &action, nullptr) == 0;
}

}  // namespace

StopSignals::StopSignals() {
    g_received.store(0);
    took_int_ = take(SIGINT, previous_int_);
    took_term_ = take(SIGTERM, previous_term_);
}

StopSignals::~StopSignals() {
    g_received.store(0);
    if (took_int_)
        sigaction(SIGINT, &previous_int_, nullptr);
    if (took_term_)
        sigaction(SIGTERM, &previous_term_, nullptr);
}

int StopSignals::received() {
    return g_received.load();
}

int StopSignals::report_interrupted(int signal, std::ostream& err) {
    err << "lingxi: interrupted (" << (signal == SIGINT ? "SIGINT" : "SIGTERM") << ")\n";
    return 128 + signal;
}

}  // namespace lx
