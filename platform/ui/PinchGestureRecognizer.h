#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace lx {

// A continuous two-finger gesture reporting a scale (1 when it began). Touches here come one
// finger at a time, so a pinch is fed as a whole by the host (a trackpad or ctrl + wheel) or the
// test driver through send_pinch, never from single touches.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    explicit PinchGestureRecognizer(Action action = {});

    const char* class_name() const override { return "PinchGestureRecognizer"; }

    double scale() const { return scale_; }
    void set_scale(double scale) { scale_ = scale; }
    // Scale change per second between the last two updates.
    double velocity() const { return velocity_; }

    // Began finds the deepest enabled pinch recogniser under the point (on the hit view or an
    // ancestor) and starts it with `scale`; Moved changes the scale; Ended or Cancelled ends it.
    // `time` is seconds on the clock. Answers whether a recogniser took the pinch.
    static bool send_pinch(View& root,
                           Point window_location,
                           double scale,
                           TouchPhase phase,
                           double time);

private:
    double scale_ = 1;
    double velocity_ = 0;
    double last_time_ = 0;
};

}  // namespace lx
