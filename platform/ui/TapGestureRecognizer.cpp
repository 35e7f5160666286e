/*
 * Counts taps while the state is Possible: touches_began records where each tap starts and where
 * the first one was, and touches_ended checks how far it moved, then ends the gesture or waits for
 * the next tap. The wait is a timer on the main run loop that fails the gesture if no tap begins
 * in time. The timer holds only a weak pointer, so it does nothing once the recognizer is gone;
 * the destructor and reset cancel it.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace lx {

namespace {

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

TapGestureRecognizer::TapGestureRecognizer(Action action) : GestureRecognizer(std::move(action)) {}

TapGestureRecognizer::~TapGestureRecognizer() {
    cancel_timer();
}

void TapGestureRecognizer::touches_began(const Touch& touch) {
    if (state() != GestureState::Possible)
        return;
    const Point location = touch.window_location;
    // A new touch during the wait stops the timer, and a tap more than 40 points from the first
    // fails.
    if (waiting_) {
        cancel_timer();
        waiting_ = false;
        if (distance(location, first_location_) > kMaxTapDistance) {
            set_state(GestureState::Failed);
            return;
        }
    } else {
        first_location_ = location;
    }
    tap_start_ = location;
}

void TapGestureRecognizer::touches_moved(const Touch& touch) {
    if (state() == GestureState::Possible &&
        distance(touch.window_location, tap_start_) > kMaxMovement)
        set_state(GestureState::Failed);
}

void TapGestureRecognizer::touches_ended(const Touch& touch) {
    if (state() != GestureState::Possible)
        return;
    if (distance(touch.window_location, tap_start_) > kMaxMovement) {
        set_state(GestureState::Failed);
        return;
    }
    // With two taps required, the first lift gives 1 and starts the wait; the second gives 2 and
    // ends the gesture.
    if (++taps_ >= taps_required_) {
        set_state(GestureState::Ended);
        return;
    }
    waiting_ = true;
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timer_ = RunLoop::main().add_timer(kMaxInterval, [weak] {
        auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock());
        if (!self || !self->waiting_)
            return;
        self->timer_ = 0;
        self->waiting_ = false;
        self->set_state(GestureState::Failed);
    });
}

void TapGestureRecognizer::touches_cancelled(const Touch&) {
    if (state() == GestureState::Possible)
        set_state(GestureState::Failed);
}

void TapGestureRecognizer::reset() {
    cancel_timer();
    taps_ = 0;
    waiting_ = false;
    GestureRecognizer::reset();
}

void TapGestureRecognizer::cancel_timer() {
    if (timer_ != 0) {
        RunLoop::main().cancel_timer(timer_);
        timer_ = 0;
    }
}

}  // namespace lx
