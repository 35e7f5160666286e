#include "platform/photos/LargeDecodeTurn.h"

#include "platform/dispatch/ThreadPool.h"

namespace lx {

namespace {

std::mutex& gate() {
    // Never destroyed: a decode may still finish on a worker while the process exits.
    static auto* gate = new std::mutex;
    return *gate;
}

}  // namespace

LargeDecodeTurn::LargeDecodeTurn() : held_(gate(), std::defer_lock) {
    if (held_.try_lock())
        return;
    ThreadPool::BlockingScope waiting;
    held_.lock();
}

LargeDecodeTurn::~LargeDecodeTurn() = default;

}  // namespace lx
