#include "platform/host/StopSignals.h"

#include <atomic>
#include <ostream>

namespace lx {

namespace {

// Written by the handler: a lock-free atomic is safe to touch there.
std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The first signal is noted for the hosts to end the run in order. A second one means the
// person waiting will not wait for that end, held up as it may be (a stuck disk, a launch
// waiting on a lock): it ends the process at once, as if no handler were there. The signal is
// blocked while its handler runs, so it lands the moment the handler returns.
extern "C" void note_signal(int number) {
    if (g_received.exchange(number) == 0)
        return;
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(number, &default_action, nullptr);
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
