/*
 * Records the start point and time on touches_began. Each move or end then measures the
 * displacement from that start, in window coordinates, and moves the recognizer from Possible to
 * Ended or Failed. Once the state has left Possible, later touches change nothing.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace lx {

SwipeGestureRecognizer::SwipeGestureRecognizer(Action action)
    : GestureRecognizer(std::move(action)) {}

void SwipeGestureRecognizer::touches_began(const Touch& touch) {
    start_ = touch.window_location;
    start_time_ = touch.timestamp;
}

void SwipeGestureRecognizer::touches_moved(const Touch& touch) {
    track(touch, false);
}

void SwipeGestureRecognizer::touches_ended(const Touch& touch) {
    track(touch, true);
}

void SwipeGestureRecognizer::touches_cancelled(const Touch&) {
    if (state() == GestureState::Possible)
        set_state(GestureState::Failed);
}

void SwipeGestureRecognizer::track(const Touch& touch, bool ended) {
    if (state() != GestureState::Possible)
        return;
    const Point d = touch.window_location - start_;
    const bool horizontal = std::abs(d.x) >= std::abs(d.y);
    const double along = horizontal ? std::abs(d.x) : std::abs(d.y);
    const double across = horizontal ? std::abs(d.y) : std::abs(d.x);
    // Too much elapsed time fails the gesture even when the distance is enough.
    if (touch.timestamp - start_time_ > kMaxDuration) {
        set_state(GestureState::Failed);
        return;
    }
    // Within the 10-point slop no direction is judged yet; lifting there fails.
    if (along < kSlop) {
        if (ended)
            set_state(GestureState::Failed);
        return;
    }
    const unsigned moving = horizontal ? (d.x > 0 ? SwipeDirectionRight : SwipeDirectionLeft)
                                       : (d.y > 0 ? SwipeDirectionDown : SwipeDirectionUp);
    // The sideways drift must be at most half the travel: 60 right with 25 down passes, but 60
    // right with 31 down fails.
    if (!(moving & direction_) || across > along / 2) {
        set_state(GestureState::Failed);
        return;
    }
    // Recognition happens during a move as soon as 50 points is reached, without waiting for the
    // lift.
    if (along >= kMinDistance)
        set_state(GestureState::Ended);
    else if (ended)
        set_state(GestureState::Failed);
}

}  // namespace lx
