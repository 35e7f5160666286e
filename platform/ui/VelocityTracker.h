#pragma once

#include <deque>

#include "platform/graphics/Geometry.h"

namespace lx {

// The speed of one pointer from its positions and the times its events carry: the distance
// between the oldest and the newest position of the last kWindow seconds, over the time between
// them. That time says how fast the pointer went only when it is long enough to measure: a press,
// a move and a release handed on in one burst (a fast mouse, a touchpad flick, events queued
// behind a busy frame) come microseconds apart, which would make a speed of millions of points a
// second. So the distance is taken over no less than kMinSpan, and a move of a few hundred
// points in one event is as fast as it is long. Only the window's positions are kept.
class VelocityTracker {
public:
    void add(Point location, double time);
    void clear() { samples_.clear(); }

    // Points per second; zero with fewer than two positions in the window (a pointer that
    // rested through it).
    Point velocity() const;

    static constexpr double kWindow = 0.1;
    static constexpr double kMinSpan = 0.04;

private:
    struct Sample {
        Point location;
        double time = 0;
    };

    std::deque<Sample> samples_;
};

}  // namespace lx
