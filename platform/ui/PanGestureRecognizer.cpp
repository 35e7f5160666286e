#include "platform/ui/PanGestureRecognizer.h"

#include <cmath>

namespace lx {

PanGestureRecognizer::PanGestureRecognizer(Action action) : GestureRecognizer(std::move(action)) {}

Point PanGestureRecognizer::translation_in(const View*) const {
    return current_ - start_ - offset_;
}

void PanGestureRecognizer::set_translation(Point translation, const View*) {
    offset_ = current_ - start_ - translation;
}

Point PanGestureRecognizer::velocity_in(const View*) const {
    if (samples_.size() < 2)
        return {};
    const Sample& last = samples_.back();
    const Sample* first = &samples_.front();
    for (const Sample& s : samples_) {
        if (last.time - s.time <= kVelocityWindow) {
            first = &s;
            break;
        }
    }
    // A finger that rested for the whole window before lifting has no speed.
    if (first == &last)
        return {};
    const double dt = last.time - first->time;
    if (dt <= 0)
        return {};
    return {(last.location.x - first->location.x) / dt, (last.location.y - first->location.y) / dt};
}

void PanGestureRecognizer::touches_began(const Touch& touch) {
    if (state() != GestureState::Possible)
        return;
    start_ = current_ = touch.window_location;
    offset_ = {};
    samples_.clear();
    add_sample(touch);
}

void PanGestureRecognizer::touches_moved(const Touch& touch) {
    current_ = touch.window_location;
    add_sample(touch);
    if (state() == GestureState::Possible) {
        const Point d = current_ - start_;
        if (std::hypot(d.x, d.y) > kSlop)
            set_state(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        set_state(GestureState::Changed);
    }
}

void PanGestureRecognizer::touches_ended(const Touch& touch) {
    current_ = touch.window_location;
    add_sample(touch);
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
    samples_.clear();
    GestureRecognizer::reset();
}

void PanGestureRecognizer::add_sample(const Touch& touch) {
    samples_.push_back({touch.window_location, touch.timestamp});
    while (samples_.size() > 16)
        samples_.pop_front();
}

}  // namespace lx
