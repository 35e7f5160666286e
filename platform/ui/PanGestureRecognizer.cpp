/*
 * Tracks one finger in window coordinates from touch-down, moves the state from Possible to Began
 * once it passes the slop, and feeds every position to a VelocityTracker. Translation is the
 * distance moved minus an offset that set_translation adjusts.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <cmath>

namespace lx {

PanGestureRecognizer::PanGestureRecognizer(Action action) : GestureRecognizer(std::move(action)) {}

Point PanGestureRecognizer::translation_in(const View*) const {
    // The view argument is ignored, because window and view coordinates move alike.
    return current_ - start_ - offset_;
}

void PanGestureRecognizer::set_translation(Point translation, const View*) {
    // The offset is chosen so the translation now reads the given value. For start (0,0), current
    // (30,0) and translation (0,0), the offset is (30,0); a later move to (40,0) reads (10,0).
    offset_ = current_ - start_ - translation;
}

Point PanGestureRecognizer::velocity_in(const View*) const {
    return tracker_.velocity();
}

void PanGestureRecognizer::touches_began(const Touch& touch) {
    // Once a gesture is under way, further touch-downs do not restart it.
    if (state() != GestureState::Possible)
        return;
    start_ = current_ = touch.window_location;
    offset_ = {};
    tracker_.clear();
    tracker_.add(touch.window_location, touch.timestamp);
}

void PanGestureRecognizer::touches_moved(const Touch& touch) {
    current_ = touch.window_location;
    tracker_.add(touch.window_location, touch.timestamp);
    if (state() == GestureState::Possible) {
        const Point d = current_ - start_;
        // The distance must exceed kSlop: a move of (6,8) is exactly 10 and does not begin.
        if (std::hypot(d.x, d.y) > kSlop)
            set_state(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        set_state(GestureState::Changed);
    }
}

void PanGestureRecognizer::touches_ended(const Touch& touch) {
    current_ = touch.window_location;
    tracker_.add(touch.window_location, touch.timestamp);
    if (state() == GestureState::Began || state() == GestureState::Changed)
        set_state(GestureState::Ended);
    else if (state() == GestureState::Possible)
        set_state(GestureState::Failed);
}

void PanGestureRecognizer::touches_cancelled(const Touch&) {
    if (state() == GestureState::Began || state() == GestureState::Changed)
        set_state(GestureState::Cancelled);
    else if (state() == GestureState::Possible)
        set_state(GestureState::Failed);
}

void PanGestureRecognizer::reset() {
    // The tracker is cleared so the next gesture's velocity starts with no old samples.
    tracker_.clear();
    GestureRecognizer::reset();
}

}  // namespace lx
