#pragma once

namespace lx {

// Keeps what the libraries behind the window print straight to the process's stderr (the
// display probe's "XDG_RUNTIME_DIR is invalid", driver chatter) out of the player's terminal:
// while it lives, file descriptor 2 points at /dev/null; it comes back when it goes. With
// `pass_through` (lingxi --verbose) nothing changes. The redirection is process-wide, so it is
// kept to the short stretches where only such libraries run. Main thread only.
class QuietStderr {
public:
    explicit QuietStderr(bool pass_through);
    ~QuietStderr();

    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;  // the real stderr while it is hidden
};

}  // namespace lx
