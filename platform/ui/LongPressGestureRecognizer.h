#pragma once

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"

namespace lx {

// A continuous gesture: Began once the finger has stayed down for the minimum duration (on the
// clock) without moving more than the allowable distance, Changed as it moves on, Ended when it
// lifts.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    explicit LongPressGestureRecognizer(Action action = {});
    ~LongPressGestureRecognizer() override;

    const char* class_name() const override { return "LongPressGestureRecognizer"; }

    double minimum_press_duration() const { return minimum_press_duration_; }
    void set_minimum_press_duration(double seconds) { minimum_press_duration_ = seconds; }
    double allowable_movement() const { return allowable_movement_; }
    void set_allowable_movement(double points) { allowable_movement_ = points; }

    void touches_began(const Touch& touch) override;
    void touches_moved(const Touch& touch) override;
    void touches_ended(const Touch& touch) override;
    void touches_cancelled(const Touch& touch) override;
    void reset() override;

private:
    void cancel_timer();

    double minimum_press_duration_ = 0.5;
    double allowable_movement_ = 10;
    Point start_;
    TimerId timer_ = 0;
};

}  // namespace lx
