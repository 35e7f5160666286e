#pragma once

#include <array>

#include <cairo.h>

#include "platform/graphics/Geometry.h"

namespace lx {

class Image;

// A stretchable picture (one with cap insets) cut into its nine parts for a rect: the caps
// keep their size in points (shrinking only when the rect is too small for them), the parts
// between them stretch.
class NineSlice {
public:
    struct Part {
        Rect source_pixels;  // in the picture's pixels, whole
        Rect destination;    // in the rect's coordinates
    };

    // The parts of `image` drawn into `rect`, rows top to bottom, each left to right.
    static std::array<Part, 9> parts(const Image& image, const Rect& rect);

    // The picture drawn into a fresh (0, 0, width, height) bitmap of device pixels at `scale`
    // pixels a point by copying its pixels: each part must land on whole pixels and, along
    // each axis, either keep the picture's pixels one for one or repeat one pixel (a bubble's
    // fill and borders between its caps do). Filtering such a part gives the same pixels at
    // many times the cost. Nothing (null) when a part would need filtering.
    static cairo_surface_t* copy_pixels(const Image& image, int width, int height, double scale);
};

}  // namespace lx
