#include "platform/host/ProcessExit.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/Semaphore.h"
#include "platform/foundation/HttpClient.h"
#include "tests/support/SilentListener.h"

namespace lx {
namespace {

constexpr double kGenerousSeconds = 30;

// Made on first use, after the pools, so a normal exit destroys it before the pools' own exit
// handler runs: a task still using it then would read a destroyed object.
struct InUse {
    ~InUse() {
        if (used)
            std::fputs("destroyed while a task used it\n", stderr);
    }
    std::atomic<bool> used{false};
};

InUse& late_static() {
    static InUse object;
    return object;
}

// Each case is a program's end, so it runs in a child process of its own.
TEST(ProcessExitTest, ATaskThatNeverEndsOutlivesNothingItUsesAndTheLastWritesStillRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto started = std::make_shared<Semaphore>();
            DispatchQueue::global()->async([started] {
                late_static().used = true;
                started->signal();
                for (;;)
                    std::this_thread::yield();
            });
            started->wait();
            std::atexit([] { std::fputs("exit handlers ran\n", stderr); });
            std::exit(ProcessExit::finish(7, [] { std::fputs("the last writes ran\n", stderr); }));
        },
        testing::ExitedWithCode(7), "^the last writes ran\n$");
}

TEST(ProcessExitTest, ATransferWaitingOnASilentHostIsCancelledSoTheExitIsNormal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::SilentListener silent;
            HttpOptions options;
            options.timeout = std::chrono::seconds(120);
            DispatchQueue::blocking()->async(
                [url = silent.url(), options] { HttpClient::get(url, options); });
            if (!silent.wait_for_connections(1, kGenerousSeconds))
                std::_Exit(2);
            // Registered last, so it runs first: only when no task is left running.
            std::atexit([] { std::fputs("exit handlers ran\n", stderr); });
            std::exit(ProcessExit::finish(0));
        },
        testing::ExitedWithCode(0), "exit handlers ran");
}

#if LINGXI_TSAN
int racy = 0;

// ThreadSanitizer's exit handler makes a run that reported end 66; a run whose task outlives the
// grace runs no exit handlers, and must end so all the same.
TEST(ProcessExitTest, ARaceReportedFailsTheRunThoughATaskOutlivesTheGrace) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Relaxed: the flag orders nothing, so the two writes of `racy` race.
            static std::atomic<bool> written{false};
            DispatchQueue::global()->async([] {
                racy = 1;
                written.store(true, std::memory_order_relaxed);
                for (;;)
                    std::this_thread::yield();
            });
            while (!written.load(std::memory_order_relaxed))
                std::this_thread::yield();
            racy = 2;
            std::exit(ProcessExit::finish(0));
        },
        testing::ExitedWithCode(66), "WARNING: ThreadSanitizer: data race");
}
#endif

}  // namespace
}  // namespace lx
