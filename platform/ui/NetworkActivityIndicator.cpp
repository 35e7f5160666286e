/*
 * Counts held activities in one atomic counter and wakes the main run loop only when that count
 * moves between zero and one.
 */
#include "platform/ui/NetworkActivityIndicator.h"

#include "platform/dispatch/RunLoop.h"

namespace lx {

NetworkActivityIndicator::Activity::Activity() {
    // fetch_add returns the old value, so only the first holder wakes the loop.
    if (NetworkActivityIndicator::count_.fetch_add(1) == 0)
        NetworkActivityIndicator::changed();
}

NetworkActivityIndicator::Activity& NetworkActivityIndicator::Activity::operator=(
    Activity&& other) noexcept {
    if (this != &other) {
        end();
        held_ = other.held_;
        other.held_ = false;
    }
    return *this;
}

void NetworkActivityIndicator::Activity::end() {
    if (!held_)
        return;
    held_ = false;
    // An old value of 1 means this was the last holder.
    if (NetworkActivityIndicator::count_.fetch_sub(1) == 1)
        NetworkActivityIndicator::changed();
}

void NetworkActivityIndicator::changed() {
    RunLoop::main().wake();
}

}  // namespace lx
