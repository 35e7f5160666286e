#pragma once

#include <signal.h>

namespace lx::test {

// Sets how the process handles a signal for the life of the scope, then puts back what it had.
// A test of signal handling starts from a handling it chose, not the one the test program
// inherited (a background job of a shell without job control starts with SIGINT ignored).
class SignalHandlingScope {
public:
    SignalHandlingScope(int signal, void (*handler)(int));
    ~SignalHandlingScope();
    SignalHandlingScope(const SignalHandlingScope&) = delete;
    SignalHandlingScope& operator=(const SignalHandlingScope&) = delete;

    // The handler the process has for the signal now.
    static void (*handler_of(int signal))(int);

private:
    int signal_;
    struct sigaction previous_ {};
};

}  // namespace lx::test
