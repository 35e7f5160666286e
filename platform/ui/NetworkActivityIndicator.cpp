#include "platform/ui/NetworkActivityIndicator.h"

namespace lx {

NetworkActivityIndicator::Activity::Activity() {
    NetworkActivityIndicator::count_.fetch_add(1);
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
    NetworkActivityIndicator::count_.fetch_sub(1);
}

}  // namespace lx
