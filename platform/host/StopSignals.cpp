#include "platform/host/StopSignals.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ostream>

namespace lx {

namespace {

// Written by the handler: a lock-free atomic is safe to touch there.
std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free);
// The holds that live, in the low bits, and the signal that waits for them to go, in the high
// ones: one word, so the handler and the last hold's end never miss each other.
std::atomic<std::uint32_t> g_holds{0};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
// Written by the handler when the first signal is noted; made once, never closed.
std::atomic<int> g_descriptor{-1};
static_assert(std::atomic<int>::is_always_lock_free);
constexpr std::uint32_t kHoldCount = 0x00FF'FFFF;
constexpr int kWaitingShift = 24;

std::uint32_t hold_count(std::uint32_t state) {
    return state & kHoldCount;
}
int waiting_signal(std::uint32_t state) {
    return static_cast<int>(state >> kWaitingShift);
}

extern "C" void note_signal(int number);

// Makes the descriptor on first use and empties it. Main thread, while no handler is ours.
void reset_descriptor() {
    int descriptor = g_descriptor.load();
    if (descriptor < 0) {
        descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        g_descriptor.store(descriptor);
    }
    std::uint64_t count = 0;
    while (descriptor >= 0 && read(descriptor, &count, sizeof count) > 0) {
    }
}

// write() is safe in a handler; the interrupted code keeps its errno.
void mark_descriptor() {
    const int descriptor = g_descriptor.load();
    if (descriptor < 0)
        return;
    const int saved = errno;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(descriptor, &one, sizeof one);
    errno = saved;
}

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
// the handling was put back) is raised again, and lands once the handler returns. While a hold
// lives the handler stays for the second, which waits for the last hold's end (it raises it).
extern "C" void note_signal(int number) {
    const bool first = g_received.exchange(number) == 0;
    if (first)
        mark_descriptor();
    std::uint32_t state = g_holds.load();
    if (first && hold_count(state) == 0) {
        stop_noting(SIGINT);
        stop_noting(SIGTERM);
        return;
    }
    if (first)
        return;
    // A second signal waits for the holds to go; a third, or one that finds none, ends the
    // process now.
    while (hold_count(state) > 0 && waiting_signal(state) == 0) {
        const auto waiting = state | (static_cast<std::uint32_t>(number) << kWaitingShift);
        if (g_holds.compare_exchange_weak(state, waiting))
            return;
    }
    stop_noting(SIGINT);
    stop_noting(SIGTERM);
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
    reset_descriptor();
    g_received.store(0);
    g_holds.fetch_and(kHoldCount);
    took_int_ = take(SIGINT, previous_int_);
    took_term_ = take(SIGTERM, previous_term_);
}

StopSignals::~StopSignals() {
    g_received.store(0);
    g_holds.fetch_and(kHoldCount);
    if (took_int_)
        sigaction(SIGINT, &previous_int_, nullptr);
    if (took_term_)
        sigaction(SIGTERM, &previous_term_, nullptr);
}

StopSignals::Hold::Hold() {
    g_holds.fetch_add(1);
}

StopSignals::Hold::~Hold() {
    const std::uint32_t before = g_holds.fetch_sub(1);
    if (hold_count(before) != 1 || g_received.load() == 0)
        return;
    // The last hold went after a signal: the signals take their default action again, and
    // one that waited lands now.
    g_holds.fetch_and(kHoldCount);
    stop_noting(SIGINT);
    stop_noting(SIGTERM);
    if (const int waiting = waiting_signal(before))
        raise(waiting);
}

int StopSignals::received() {
    return g_received.load();
}

int StopSignals::descriptor() {
    return g_descriptor.load();
}

int StopSignals::report_interrupted(int signal, std::ostream& err) {
    err << "lingxi: interrupted (" << (signal == SIGINT ? "SIGINT" : "SIGTERM") << ")\n";
    return 128 + signal;
}

}  // namespace lx
