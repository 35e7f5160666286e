#include "platform/photos/LargeDecodeTurn.h"

#include "platform/dispatch/Semaphore.h"

namespace lx {

namespace {

Semaphore& turns() {
    // Never destroyed: a decode may still finish on a worker while the process exits.
    static auto* turns = new Semaphore(1);
    return *turns;
}

}  // namespace

LargeDecodeTurn::LargeDecodeTurn() {
    turns().wait();
}

LargeDecodeTurn::~LargeDecodeTurn() {
    turns().signal();
}

}  // namespace lx
