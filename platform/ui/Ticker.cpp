#include "platform/ui/Ticker.h"

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/RunLoop.h"

namespace lx {

struct Ticker::State {
    Step step;
    TimerId timer = 0;
    bool running = false;
};

Ticker::Ticker(Step step) : state_(std::make_shared<State>()) {
    state_->step = std::move(step);
}

Ticker::~Ticker() {
    stop();
}

void Ticker::start() {
    // A running ticker keeps its beat: were it scheduled afresh, work that starts it more often
    // than once a frame (an animation committed at every turn of the loop) would put its step
    // off for ever. Only a timer that is off the beat is scheduled again: one dropped with every
    // other timer (a test's clock scope ends that way), or one set on another clock.
    if (state_->running) {
        const auto due = RunLoop::main().due_time(state_->timer);
        if (due && *due <= Clock::now_seconds() + kInterval)
            return;
        RunLoop::main().cancel_timer(state_->timer);
    }
    state_->running = true;
    // The timer holds the state, not the ticker: a step may destroy the ticker's owner.
    std::weak_ptr<State> weak = state_;
    state_->timer = RunLoop::main().add_timer(
        kInterval,
        [weak] {
            auto state = weak.lock();
            if (!state || !state->running)
                return;
            const TimerId timer = state->timer;
            auto step = state->step;
            bool more = step(Clock::now_seconds());
            if (!more && state->running && state->timer == timer) {
                state->running = false;
                RunLoop::main().cancel_timer(state->timer);
            }
        },
        kInterval);
}

void Ticker::stop() {
    if (!state_->running)
        return;
    state_->running = false;
    RunLoop::main().cancel_timer(state_->timer);
}

bool Ticker::is_running() const {
    return state_->running;
}

}  // namespace lx
