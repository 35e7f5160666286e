#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/VelocityTracker.h"

namespace lx {

// A continuous gesture: Began once the finger has moved 10 points, Changed on every move after,
// Ended when it lifts. The translation counts from where the finger went down; the velocity
// (points per second) comes from the moves of the last tenth of a second of touch time, over no
// less than VelocityTracker::kMinSpan however close together they came. Views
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

private:
    Point start_;
    Point current_;
    Point offset_;
    VelocityTracker tracker_;
};

}  // namespace lx
