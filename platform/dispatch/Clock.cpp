#include "platform/dispatch/Clock.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace lx {

namespace {

class SteadyClock final : public Clock {
public:
    TimePoint now() const override {
        return std::chrono::duration_cast<TimePoint>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

// Pool and scheduler threads read the clock until the process ends, so its state is never
// destroyed. A mutex rather than std::atomic<std::shared_ptr>, whose lock bit race checkers
// cannot see.
struct Installed {
    std::mutex mutex;
    std::shared_ptr<Clock> clock = std::make_shared<SteadyClock>();
};

Installed& installed() {
    static auto* installed = new Installed;
    return *installed;
}

struct Observers {
    std::mutex mutex;
    std::vector<std::function<void()>> list;
};

Observers& observers() {
    static auto* observers = new Observers;
    return *observers;
}

}  // namespace

std::optional<double> Clock::real_seconds_until(TimePoint due) const {
    return std::max(0.0, (due - now()).count());
}

std::shared_ptr<Clock> Clock::current() {
    auto& i = installed();
    std::lock_guard lock(i.mutex);
    return i.clock;
}

void Clock::set_current(std::shared_ptr<Clock> clock) {
    if (!clock)
        clock = std::make_shared<SteadyClock>();
    {
        auto& i = installed();
        std::lock_guard lock(i.mutex);
        i.clock.swap(clock);
    }
    notify_changed();  // the clock put aside is released only after the lock
}

void Clock::add_change_observer(std::function<void()> observer) {
    auto& o = observers();
    std::lock_guard lock(o.mutex);
    o.list.push_back(std::move(observer));
}

void Clock::notify_changed() {
    auto& o = observers();
    std::lock_guard lock(o.mutex);
    for (auto& observer : o.list)
        observer();
}

}  // namespace lx
