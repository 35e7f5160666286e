#include "platform/host/ProcessExit.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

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
    std::_Exit(status);
}

}  // namespace lx
