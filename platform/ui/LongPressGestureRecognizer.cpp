/*
 * Drives the long-press state from touch callbacks and one run-loop timer: touches_began records
 * where the finger went down and arms the timer, movement past the allowed distance fails the
 * gesture while it waits, and the timer moves it to Began if the finger is still down. Every way
 * out cancels the timer, so no stale one fires.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include <cmath>

namespace lx {

LongPressGestureRecognizer::LongPressGestureRecognizer(Action action)
    : GestureRecognizer(std::move(action)) {}

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
    cancel_timer();
}

void LongPressGestureRecognizer::touches_began(const Touch& touch) {
    if (state() != GestureState::Possible)
        return;
    start_ = touch.window_location;
    cancel_timer();
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    // Captures a weak reference: a recognizer destroyed before the timer fires is skipped.
    timer_ = RunLoop::main().add_timer(minimum_press_duration_, [weak] {
        auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
        if (!self)
            return;
        // Cleared first so a later cancel_timer does not cancel an id that has already fired.
        self->timer_ = 0;
        if (self->state() == GestureState::Possible && self->is_tracking_touches())
            self->set_state(GestureState::Began);
    });
}

void LongPressGestureRecognizer::touches_moved(const Touch& touch) {
    if (state() == GestureState::Possible) {
        const Point d = touch.window_location - start_;
        // Example with the default 10: a move to (6, 8) from the start is exactly 10 and still
        // allowed; (6, 9) fails.
        if (std::hypot(d.x, d.y) > allowable_movement_) {
            cancel_timer();
            set_state(GestureState::Failed);
        }
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        set_state(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touches_ended(const Touch&) {
    cancel_timer();
    if (state() == GestureState::Possible)
        set_state(GestureState::Failed);
    else if (state() == GestureState::Began || state() == GestureState::Changed)
        set_state(GestureState::Ended);
}

void LongPressGestureRecognizer::touches_cancelled(const Touch&) {
    cancel_timer();
    if (state() == GestureState::Possible)
        set_state(GestureState::Failed);
    else if (state() == GestureState::Began || state() == GestureState::Changed)
        set_state(GestureState::Cancelled);
}

void LongPressGestureRecognizer::reset() {
    cancel_timer();
    GestureRecognizer::reset();
}

void LongPressGestureRecognizer::cancel_timer() {
    if (timer_ != 0) {
        RunLoop::main().cancel_timer(timer_);
        timer_ = 0;
    }
}

}  // namespace lx
