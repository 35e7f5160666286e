/*
 * Hides stderr for an object's lifetime by setting descriptor 2 aside, pointing 2 at /dev/null,
 * and restoring it in the destructor; any failed step leaves saved_ at -1, so nothing changes.
 */
#include "platform/host/QuietStderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace lx {

QuietStderr::QuietStderr(bool pass_through) {
    if (pass_through)
        return;
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0)
        return;
    std::fflush(stderr);
    // The copy is close-on-exec, so child processes do not inherit the real stderr.
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0 && ::dup2(null, STDERR_FILENO) < 0) {
        ::close(saved_);
        saved_ = -1;
    }
    ::close(null);
}

QuietStderr::~QuietStderr() {
    if (saved_ < 0)
        return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
}

}  // namespace lx
