#pragma once

#include <cstdint>
#include <span>

#include "platform/graphics/Image.h"

namespace lx {

// Decodes a picture from outside (a download, a page's picture) for the size it is shown at,
// within a budget: a PNG of 8192 x 8192 packs a quarter of a gigabyte of pixels into 200 KB,
// and anyone who can name a picture can send one. The header is read first. A JPEG shrinks
// while it decodes (turbojpeg's 1/2 to 1/8) as far as the view allows; a picture whose decode
// would still take more than kMaxDecodeBytes (Image::decode_bytes: its pixels, and a
// progressive JPEG's coefficients) is refused before anything is allocated for it, as a picture
// that does not decode is. Each decode takes its bytes from DecodeBudget::shared() first, so the
// decodes in flight are bounded by their memory, not their count. What comes out larger than
// the view needs is redrawn to that size, so no more than the view's pixels are kept.
//
// The picture keeps the size in points it has decoded whole at scale 1, its pixel size: a
// shrunk one carries the scale that makes it so, and lays out (a web page's <img>) and
// fits its view exactly as before, only with fewer pixels. Any thread.
class PictureDecoder {
public:
    // The picture for a view of `shown` pixels: it keeps at least `shown.width` pixels across
    // and `shown.height` down (or all it has), so it covers the view however the view fits it;
    // a side of 0 asks nothing of that side. Nothing for data that is no picture, that does not
    // decode, or that costs more than the budget.
    static ImageRef decode(std::span<const std::uint8_t> data, PixelSize shown);

    // The pixels a picture of `whole` pixels keeps for a view of `shown` pixels: shrunk evenly
    // as far as it still covers the view, never enlarged, at least one pixel a side.
    static PixelSize kept_size(PixelSize whole, PixelSize shown);
    // What decoding `data` for `shown` allocates at once, from its header alone: the decode and,
    // when it comes out larger than kept, the kept copy. Nothing for data that is no picture.
    static std::optional<std::int64_t> cost(std::span<const std::uint8_t> data, PixelSize shown);

    // 32 MiB: a PNG of 2896 x 2896, a baseline JPEG of any size shrunk to a phone's screen, a
    // progressive one of about 10 million pixels.
    static constexpr std::int64_t kMaxDecodeBytes = 32LL * 1024 * 1024;
};

}  // namespace lx
