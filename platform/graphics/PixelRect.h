#pragma once

#include "platform/graphics/Image.h"

namespace lx {

// A rectangle of a picture's pixels, from its top left corner.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // The whole of a picture of `size`.
    static PixelRect whole(PixelSize size) { return {0, 0, size.width, size.height}; }
    PixelSize size() const { return {width, height}; }
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool operator==(const PixelRect&) const = default;
};

}  // namespace lx
