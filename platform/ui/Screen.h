#pragma once

#include "platform/graphics/Geometry.h"

namespace lx {

// The main screen of the current device, in points. Portrait only: the width is the shorter side.
class Screen {
public:
    static Rect bounds();
    static double width() { return bounds().width(); }
    static double height() { return bounds().height(); }
    static double scale();
};

}  // namespace lx
