#pragma once

#include "platform/graphics/Geometry.h"

namespace lx {

// Where the phone's screen shows in a window of any size: scaled evenly to the largest size
// that fits, centred, with the rest left as bars, so circles stay round however a window
// manager sizes the window.
class Letterbox {
public:
    // The part of `area` that `content` fills; empty when either has no size.
    static Rect fit(Size content, Size area);
};

}  // namespace lx
