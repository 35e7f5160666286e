#include "platform/host/ProcessExit.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <unistd.h>

#include "platform/dispatch/ThreadPool.h"
#include "platform/foundation/NetworkTransfers.h"

namespace lx {

int ProcessExit::finish(int status, const std::function<void()>& last_writes) {
    NetworkTransfers::cancel_all();
    const bool every_task_ended = ThreadPool::finish_before_exit();
    if (last_writes)
        last_writes();
    if (every_task_ended)
        return status;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // _exit, not std::_Exit: ThreadSanitizer's runtime sees _exit alone, and there ends a run
    // that reported with its own status (66) in place of 0, as its exit handler would.
    ::_exit(status);
}

}  // namespace lx
