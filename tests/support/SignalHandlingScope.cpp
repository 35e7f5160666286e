/*
 * The constructor installs a handler for one signal and saves the previous disposition, and the
 * destructor restores it. handler_of reports the current handler without changing it.
 */
#include "tests/support/SignalHandlingScope.h"

namespace lx::test {

SignalHandlingScope::SignalHandlingScope(int signal, void (*handler)(int)) : signal_(signal) {
    // Flags stay zero (no SA_RESTART), and the empty mask blocks no extra signals while the
    // handler runs.
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &previous_);
}

SignalHandlingScope::~SignalHandlingScope() {
    sigaction(signal_, &previous_, nullptr);
}

void (*SignalHandlingScope::handler_of(int signal))(int) {
    struct sigaction now {};
    // A null new action makes sigaction only report the current one.
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

}  // namespace lx::test
