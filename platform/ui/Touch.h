#pragma once

#include <memory>

#include "platform/graphics/Geometry.h"

namespace lx {

class View;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One finger (or the mouse) at one moment, in window coordinates.
struct Touch {
    TouchPhase phase = TouchPhase::Began;
    Point window_location;
    double timestamp = 0;  // seconds on the current Clock
    // The view the sequence began on (the hit view); the touch dispatcher fills it in.
    std::weak_ptr<View> view;

    Point location_in(const View& view) const;
};

}  // namespace lx
