#include "platform/ui/VelocityTracker.h"

#include <gtest/gtest.h>

namespace lx {
namespace {

// Positions `step` seconds apart, `dy` points each, for `count` events after the press.
VelocityTracker steady(double step, double dy, int count) {
    VelocityTracker tracker;
    tracker.add({0, 0}, 0);
    for (int i = 1; i <= count; ++i)
        tracker.add({0, dy * i}, step * i);
    return tracker;
}

// Steady motion reads as its own speed whatever the event rate; a press, a move and a release
// microseconds apart read as the move spread over the shortest span; a pointer that rested
// through the window before its last event has none.
TEST(VelocityTrackerTest, ReadsTheSpeedOverTheWindowFromTheEventsTimes) {
    EXPECT_NEAR(steady(1.0 / 60, 20, 30).velocity().y, 1200, 0.01);  // a touchscreen's drag
    EXPECT_NEAR(steady(0.001, 1, 300).velocity().y, 1000, 0.01);     // a 1000 Hz mouse
    EXPECT_NEAR(steady(0.02, -15, 2).velocity().y, -750, 0.01);      // a flick of 40 ms

    for (double move : {50.0, 150.0, 300.0}) {
        VelocityTracker burst;
        burst.add({100, 400}, 1);
        burst.add({100, 400 - move}, 1.000'005);
        burst.add({100, 400 - move}, 1.000'010);
        EXPECT_NEAR(burst.velocity().y, -move / VelocityTracker::kMinSpan, 1e-6) << move;
        EXPECT_EQ(burst.velocity().x, 0);
    }

    VelocityTracker rested = steady(1.0 / 60, 20, 10);
    rested.add({0, 200}, 1);
    EXPECT_EQ(rested.velocity(), (Point{0, 0}));
    rested.clear();
    rested.add({0, 0}, 2);
    EXPECT_EQ(rested.velocity(), (Point{0, 0}));
}

}  // namespace
}  // namespace lx
