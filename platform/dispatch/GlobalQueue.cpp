/*
 * Sends async tasks to its ThreadPool; sync runs the task directly on the caller.
 */
#include "platform/dispatch/GlobalQueue.h"

#include "platform/dispatch/ThreadPool.h"

namespace lx {

void GlobalQueue::async(std::function<void()> task) {
    pool_.submit(std::move(task));
}

void GlobalQueue::sync(std::function<void()> task) {
    task();
}

}  // namespace lx
