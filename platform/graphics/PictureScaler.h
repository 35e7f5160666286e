#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace lx {

// Redraws a decoded picture at another size on the calling thread, straight with Cairo: the
// painter's cache of scaled copies is for what the screen draws again, not for pictures drawn
// once on a worker. Cairo samples a picture through fixed-point coordinates that end short of
// 32768 pixels, so a picture with a side near its largest (32767, which a thin photo may have)
// draws nothing when scaled whole: a picture longer than kMaxSampledLength is drawn a band at
// a time, each from the part of it the band shows.
class PictureScaler {
public:
    // `picture` scaled into `rect` (in points) of a new bitmap of `size` points at `scale`.
    static ImageRef redrawn(const Image& picture, Size size, double scale, const Rect& rect);

    static constexpr int kMaxSampledLength = 4096;
};

}  // namespace lx
