#include "tests/support/BackgroundWork.h"

#include <chrono>

#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/ThreadPool.h"

namespace lx::test {

namespace {

bool pools_idle(double seconds) {
    return ThreadPool::shared().wait_until_idle(seconds) &&
           ThreadPool::blocking().wait_until_idle(seconds);
}

}  // namespace

bool await_background_work(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // What a task posts back may start more work (an icon decoded, then its copy scaled).
        const bool idle = pools_idle(0.02);
        RunLoop::main().drain();
        if (idle && pools_idle(0))
            return true;
    }
    return false;
}

}  // namespace lx::test
