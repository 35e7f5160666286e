#include "platform/dispatch/Clock.h"

#include <atomic>

namespace lx {

namespace {

class SteadyClock final : public Clock {
public:
    TimePoint now() const override {
        return std::chrono::duration_cast<TimePoint>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

std::shared_ptr<Clock>& installed() {
    static std::shared_ptr<Clock> clock = std::make_shared<SteadyClock>();
    return clock;
}

}  // namespace

std::shared_ptr<Clock> Clock::current() {
    return std::atomic_load(&installed());
}

void Clock::set_current(std::shared_ptr<Clock> clock) {
    if (!clock)
        clock = std::make_shared<SteadyClock>();
    std::atomic_store(&installed(), std::move(clock));
}

}  // namespace lx
