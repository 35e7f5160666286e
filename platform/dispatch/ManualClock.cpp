/*
 * Time moves only through advance or set; each move notifies clock observers, so sleepers
 * recompute their waits.
 */
#include "platform/dispatch/ManualClock.h"

namespace lx {

std::optional<double> ManualClock::real_seconds_until(TimePoint due) const {
    if (due <= now())
        return 0.0;
    return std::nullopt;
}

void ManualClock::advance(double seconds) {
    now_.fetch_add(seconds);
    notify_changed();
}

void ManualClock::set(double seconds) {
    now_.store(seconds);
    notify_changed();
}

}  // namespace lx
