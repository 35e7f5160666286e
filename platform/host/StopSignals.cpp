#include "platform/host/StopSignals.h"

#include <sched.h>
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
// The holds that live, in the low bits, whether the handling is being changed, and the signal
// that waits for the holds to go, in the high ones: one word, so the handler, a hold taken
// after the first signal and the last hold's end never miss each other.
std::atomic<std::uint32_t> g_holds{0};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
// Written by the handler when the first signal is noted; made once, never closed.
std::atomic<int> g_descriptor{-1};
static_assert(std::atomic<int>::is_always_lock_free);
// The signals the living StopSignals took (kTookInt, kTookTerm): those a hold takes again.
std::atomic<unsigned> g_taken{0};
constexpr unsigned kTookInt = 1;
constexpr unsigned kTookTerm = 2;
constexpr std::uint32_t kHoldCount = 0x007F'FFFF;
// Set by whoever gives the signals back to their default action or takes them again, until it
// is done: a hold waits for the one to end before the other starts.
constexpr std::uint32_t kChanging = 0x0080'0000;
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

bool note(int number) {
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    // Interrupted waits return early, so the loop looks at the signal soon.
    action.sa_flags = 0;
    return sigaction(number, &action, nullptr) == 0;
}

// Sets kChanging once nobody else has it: a handler or a hold's end changes the handling in
// a few calls.
void start_changing() {
    std::uint32_t state = g_holds.load();
    while (!g_holds.compare_exchange_weak(state, state | kChanging)) {
        if (state & kChanging) {
            sched_yield();
            state &= ~kChanging;
        }
    }
}

void end_changing() {
    g_holds.fetch_and(~kChanging);
}

// The first signal is noted for the hosts to end the run in order. Whoever sends a second one
// will not wait for that end, held up as it may be (a stuck disk, a launch waiting on a lock),
// so from the first on both signals take their default action: the kernel ends the process
// even while every thread waits. A second one that still reaches the handler (it came before
// the handling was put back) is raised again, and lands once the handler returns. While a hold
// lives the handler stays for the second, which waits for the last hold's end (it raises it);
// a hold taken after the first puts the handler back for the same.
extern "C" void note_signal(int number) {
    const bool first = g_received.exchange(number) == 0;
    std::uint32_t state = g_holds.load();
    if (first) {
        mark_descriptor();
        // Unless a hold comes first: it keeps the handler, as one taken before does.
        while (hold_count(state) == 0) {
            if (g_holds.compare_exchange_weak(state, state | kChanging)) {
                stop_noting(SIGINT);
                stop_noting(SIGTERM);
                end_changing();
                return;
            }
        }
        return;
    }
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
    return note(signal);
}

}  // namespace

StopSignals::StopSignals() {
    reset_descriptor();
    g_received.store(0);
    g_holds.fetch_and(kHoldCount);
    took_int_ = take(SIGINT, previous_int_);
    took_term_ = take(SIGTERM, previous_term_);
    g_taken.store((took_int_ ? kTookInt : 0) | (took_term_ ? kTookTerm : 0));
}

StopSignals::~StopSignals() {
    g_received.store(0);
    // A hold taking the signals again finishes first, and none takes them after.
    g_taken.store(0);
    start_changing();
    g_holds.fetch_and(kHoldCount);
    if (took_int_)
        sigaction(SIGINT, &previous_int_, nullptr);
    if (took_term_)
        sigaction(SIGTERM, &previous_term_, nullptr);
}

StopSignals::Hold::Hold() {
    g_holds.fetch_add(1);
    if (g_received.load() == 0)
        return;
    // Taken after the first signal (a tap on 发送 in the turn it came in): the handler may have
    // gone already, for no hold lived then. It comes back, so a second signal waits for this
    // hold as for one taken before the first.
    start_changing();
    const unsigned taken = g_taken.load();
    if (taken & kTookInt)
        note(SIGINT);
    if (taken & kTookTerm)
        note(SIGTERM);
    end_changing();
}

StopSignals::Hold::~Hold() {
    // The last hold to go after a signal takes the change and the signal that waited in the
    // same step, so a hold taken meanwhile either counts here or waits for the change to end.
    std::uint32_t before = g_holds.load();
    bool last = false;
    do {
        last = hold_count(before) == 1 && g_received.load() != 0;
    } while (!g_holds.compare_exchange_weak(before, last ? kChanging : before - 1));
    if (!last)
        return;
    // The signals take their default action again, and one that waited lands now.
    stop_noting(SIGINT);
    stop_noting(SIGTERM);
    end_changing();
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
