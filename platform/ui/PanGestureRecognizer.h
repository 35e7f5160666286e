#pragma once

#include <deque>

#include "platform/ui/GestureRecognizer.h"

namespace lx {

// A continuous gesture: Began once the finger has moved 10 points, Changed on every move after,
// Ended when it lifts. The translation counts from where the finger went down; the velocity
// (points per second) comes from the moves of the last tenth of a second of touch time. Views
// have no transforms, so both read the same in every view's coordinates.
class PanGestureRecognizer : public GestureRecognizer {
public:
    explicit PanGestureRecognizer(Action action = {});

    const char* class_name() const override { return "PanGestureRecognizer"; }

    Point translation_in(const View* view) const;
    void set_translation(Point translation, const View* view);
    Point velocity_in(const View* view) const;

    void touches_began(const Touch& touch) override;
    void touches_moved(const Touch& touch) override;
    void touches_ended(const Touch& touch) override;
    void touches_cancelled(const Touch& touch) override;
    void reset() override;

    static constexpr double kSlop = 10;
    static constexpr double kVelocityWindow = 0.1;

private:
    struct Sample {
        Point location;
        double time = 0;
    };

    void add_sample(const Touch& touch);

    Point start_;
    Point current_;
    Point offset_;
    std::deque<Sample> samples_;
};

}  // namespace lx
