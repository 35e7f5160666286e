/*
 * Posts tasks to the main RunLoop; sync from another thread blocks on a semaphore that the posted
 * task signals.
 */
#include "platform/dispatch/MainQueue.h"

#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Semaphore.h"

namespace lx {

void MainQueue::async(std::function<void()> task) {
    RunLoop::main().post(std::move(task));
}

void MainQueue::sync(std::function<void()> task) {
    RunLoop& loop = RunLoop::main();
    if (loop.is_loop_thread()) {
        task();
        return;
    }
    Semaphore done;
    // Reference captures stay valid because this frame waits for done.
    loop.post([&task, &done] {
        task();
        done.signal();
    });
    done.wait();
}

}  // namespace lx
