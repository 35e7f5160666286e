#pragma once

#include <memory>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/Semaphore.h"

namespace lx::test {

// Whether a task given to a fresh serial queue runs within `seconds` of real time: the probe
// for work that must never queue behind something waiting.
inline bool serial_task_runs_within(double seconds) {
    auto queue = DispatchQueue::make_serial("probe");
    // Shared with the task, which may still run after a failed wait.
    auto ran = std::make_shared<Semaphore>();
    queue->async([ran] { ran->signal(); });
    return ran->wait_for(seconds);
}

}  // namespace lx::test
