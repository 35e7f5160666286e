#include "platform/ui/VelocityTracker.h"

#include <algorithm>

namespace lx {

void VelocityTracker::add(Point location, double time) {
    samples_.push_back({location, time});
    while (time - samples_.front().time > kWindow)
        samples_.pop_front();
}

Point VelocityTracker::velocity() const {
    // A pointer that rested for the whole window before its last event has no speed.
    if (samples_.size() < 2)
        return {};
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    const double span = std::max(last.time - first.time, kMinSpan);
    return {(last.location.x - first.location.x) / span,
            (last.location.y - first.location.y) / span};
}

}  // namespace lx
