#pragma once

#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/View.h"

namespace lx::test {

// Sends touches to a root view the way a window does, with touch times that the test sets.
class TouchSequence {
public:
    explicit TouchSequence(View& root) : root_(root) {}

    double time = 0;

    void down(Point p) { send(TouchPhase::Began, p); }
    void move(Point p) { send(TouchPhase::Moved, p); }
    void up(Point p) { send(TouchPhase::Ended, p); }
    void cancel(Point p) { send(TouchPhase::Cancelled, p); }
    void tap(Point p) {
        down(p);
        up(p);
    }
    // Moves from `from` to `to` in `steps` moves `step_time` seconds apart (finger still down).
    void drag(Point from, Point to, int steps, double step_time) {
        down(from);
        for (int i = 1; i <= steps; ++i) {
            time += step_time;
            const double t = static_cast<double>(i) / steps;
            move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
    }

private:
    void send(TouchPhase phase, Point p) { dispatcher_.dispatch(root_, Touch{phase, p, time, {}}); }

    View& root_;
    TouchDispatcher dispatcher_;
};

}  // namespace lx::test
