#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace lx {

enum SwipeDirection : unsigned {
    SwipeDirectionRight = 1 << 0,
    SwipeDirectionLeft = 1 << 1,
    SwipeDirectionUp = 1 << 2,
    SwipeDirectionDown = 1 << 3,
};

// A discrete gesture: the finger travels at least 50 points, mostly along one of the allowed
// directions, within half a second of touch time. Moving first the wrong way fails it.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    explicit SwipeGestureRecognizer(Action action = {});

    const char* class_name() const override { return "SwipeGestureRecognizer"; }

    unsigned direction() const { return direction_; }
    void set_direction(unsigned directions) { direction_ = directions; }

    void touches_began(const Touch& touch) override;
    void touches_moved(const Touch& touch) override;
    void touches_ended(const Touch& touch) override;
    void touches_cancelled(const Touch& touch) override;

    static constexpr double kMinDistance = 50;
    static constexpr double kMaxDuration = 0.5;
    static constexpr double kSlop = 10;

private:
    void track(const Touch& touch, bool ended);

    unsigned direction_ = SwipeDirectionRight;
    Point start_;
    double start_time_ = 0;
};

}  // namespace lx
