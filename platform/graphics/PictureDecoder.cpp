#include "platform/graphics/PictureDecoder.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/graphics/DecodeBudget.h"
#include "platform/graphics/PictureScaler.h"

namespace lx {

namespace {

constexpr std::int64_t kBytesPerPixel = 4;

// `part` of `whole`, rounded up: the other side of a picture shrunk evenly.
int scaled_side(int side, int part, int whole) {
    return static_cast<int>((static_cast<std::int64_t>(side) * part + whole - 1) / whole);
}

bool larger_than(PixelSize size, PixelSize kept) {
    return size.width > kept.width || size.height > kept.height;
}

// The scale that gives `pixels` the size in points of `whole` at scale 1, read along the
// longer side. Nudged down where the division falls a hair short, so the size in points never
// truncates below the picture's own (a page lays its pictures out in whole points).
double scale_for(PixelSize pixels, PixelSize whole) {
    const bool across = whole.width >= whole.height;
    const double kept = across ? pixels.width : pixels.height;
    const double own = across ? whole.width : whole.height;
    double scale = kept / own;
    while (kept / scale < own)
        scale = std::nextafter(scale, 0.0);
    return scale;
}

}  // namespace

PixelSize PictureDecoder::kept_size(PixelSize whole, PixelSize shown) {
    if (whole.width <= 0 || whole.height <= 0)
        return whole;
    const int wanted_width = std::clamp(shown.width, 0, whole.width);
    const int wanted_height = std::clamp(shown.height, 0, whole.height);
    // The side that asks for the larger part of the picture decides how far it shrinks.
    const bool width_decides = static_cast<std::int64_t>(wanted_width) * whole.height >=
                               static_cast<std::int64_t>(wanted_height) * whole.width;
    PixelSize kept =
        width_decides
            ? PixelSize{wanted_width, scaled_side(whole.height, wanted_width, whole.width)}
            : PixelSize{scaled_side(whole.width, wanted_height, whole.height), wanted_height};
    kept.width = std::max(kept.width, 1);
    kept.height = std::max(kept.height, 1);
    return kept;
}

std::optional<std::int64_t> PictureDecoder::cost(std::span<const std::uint8_t> data,
                                                 PixelSize shown) {
    const auto whole = Image::pixel_size(data);
    if (!whole)
        return std::nullopt;
    const PixelSize kept = kept_size(*whole, shown);
    const int short_side = std::min(kept.width, kept.height);
    const auto decoded = Image::decoded_size(data, short_side);
    const auto bytes = Image::decode_bytes(data, short_side);
    if (!decoded || !bytes)
        return std::nullopt;
    if (!larger_than(*decoded, kept))
        return *bytes;
    // Past what the count can hold it costs the most; the copy is never more than the decode.
    return *bytes > std::numeric_limits<std::int64_t>::max() / 2
               ? *bytes
               : *bytes + kept.count() * kBytesPerPixel;
}

ImageRef PictureDecoder::decode(std::span<const std::uint8_t> data, PixelSize shown) {
    const auto whole = Image::pixel_size(data);
    const auto bytes = cost(data, shown);
    if (!whole || !bytes || *bytes > kMaxDecodeBytes)
        return nullptr;
    const auto grant = DecodeBudget::shared().take(*bytes);
    if (!grant)
        return nullptr;
    const PixelSize kept = kept_size(*whole, shown);
    ImageRef picture = Image::from_data_scaled(data, std::min(kept.width, kept.height));
    if (!picture)
        return nullptr;
    const PixelSize decoded{picture->pixel_width(), picture->pixel_height()};
    if (larger_than(decoded, kept)) {
        const Size size(kept.width, kept.height);
        picture = PictureScaler::redrawn(*picture, size, 1, Rect(0, 0, size.width, size.height));
    }
    const PixelSize pixels{picture->pixel_width(), picture->pixel_height()};
    if (pixels == *whole)
        return picture;
    return std::make_shared<const Image>(cairo_surface_reference(picture->surface()),
                                         scale_for(pixels, *whole));
}

}  // namespace lx
