#pragma once

#include <functional>

namespace lx {

// How every program ends, whatever is still in flight. In order:
// 1. every network transfer is cancelled, so no worker waits out a host that never answers;
// 2. the pools stop and their running tasks get one short grace (ThreadPool);
// 3. `last_writes` runs: what must reach the disk before the process goes (a store's log);
// 4. the process ends. When a task is still running after the grace, it ends here, without
//    the exit handlers and static destructors: they would destroy the caches and library
//    tables that task is using. Otherwise finish answers `status` for main to return.
class ProcessExit {
public:
    [[nodiscard]] static int finish(int status, const std::function<void()>& last_writes = {});
};

}  // namespace lx
