#include "platform/host/StopSignalWaker.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "platform/host/StopSignals.h"

namespace lx {

StopSignalWaker::StopSignalWaker(std::function<void()> wake)
    : wake_(std::move(wake)), stop_descriptor_(eventfd(0, EFD_CLOEXEC)) {
    // Without a descriptor to stop it by, no thread: the host then sees the signal when its
    // wait runs out, as it would without a waker.
    if (stop_descriptor_ >= 0)
        thread_ = std::thread([this] { run(); });
}

StopSignalWaker::~StopSignalWaker() {
    if (!thread_.joinable())
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(stop_descriptor_, &one, sizeof one);
    thread_.join();
    close(stop_descriptor_);
}

void StopSignalWaker::run() {
    pthread_setname_np(pthread_self(), "lx.stop-signals");
    // poll() passes over a negative descriptor: without StopSignals only the stop is awaited.
    pollfd waits[] = {{stop_descriptor_, POLLIN, 0}, {StopSignals::descriptor(), POLLIN, 0}};
    for (;;) {
        // A signal delivered to this thread interrupts the wait; its mark is seen next time.
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (waits[0].revents != 0)
            return;
        if (waits[1].revents != 0) {
            wake_();
            return;
        }
    }
}

}  // namespace lx
