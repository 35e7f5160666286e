#include "platform/graphics/PictureDecoder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/graphics/DecodeBudget.h"
#include "platform/graphics/ExifOrientation.h"
#include "platform/graphics/JpegHeader.h"
#include "platform/graphics/JpegRowDecoder.h"
#include "platform/graphics/OrientedImage.h"
#include "platform/graphics/PngChunks.h"
#include "platform/graphics/PngDecoder.h"

namespace lx {

namespace {

constexpr std::int64_t kBytesPerPixel = 4;
constexpr std::int64_t kMostBytes = std::numeric_limits<std::int64_t>::max();

// `part` of `whole`, rounded up: the other side of a picture shrunk evenly.
int scaled_side(int side, int part, int whole) {
    return static_cast<int>((static_cast<std::int64_t>(side) * part + whole - 1) / whole);
}

PixelSize turned(PixelSize size, bool quarter_turn) {
    return quarter_turn ? PixelSize{size.height, size.width} : size;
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

// A decode, planned from the data's header, chunks and markers before anything is decoded.
struct DecodePlan {
    // As stored, and how the stored pixels turn to stand upright.
    PixelSize stored;
    OrientedImage turn;
    // The stored pixels kept.
    PixelSize kept;
    std::int64_t bytes = 0;
    std::optional<PngChunks> png;
    std::optional<JpegHeader> jpeg;

    bool quarter_turn() const { return turn.is_quarter_turn(); }
    PixelSize upright() const { return turned(stored, quarter_turn()); }
};

std::optional<DecodePlan> plan_decode(std::span<const std::uint8_t> data, PixelSize shown) {
    const auto stored = Image::pixel_size(data);
    if (!stored)
        return std::nullopt;
    DecodePlan plan{.stored = *stored, .turn = {nullptr, ExifOrientation::read(data)}};
    // The view asks for the upright picture; the stored one is kept turned back.
    plan.kept = turned(PictureDecoder::kept_size(plan.upright(), shown), plan.quarter_turn());
    const std::int64_t turn_copy =
        plan.turn.orientation == ImageOrientation::Up ? 0 : plan.kept.count() * kBytesPerPixel;
    if (PngChunks::is_png(data)) {
        plan.png = PngChunks::read(data);
        if (!plan.png)
            return std::nullopt;
        // Every pixel is read, whatever is kept.
        plan.bytes = plan.stored.count() > PictureDecoder::kMaxPngPixels
                         ? kMostBytes
                         : PngDecoder::decode_bytes(*plan.png, plan.kept) + turn_copy;
        return plan;
    }
    plan.jpeg = JpegHeader::read(data);
    if (!plan.jpeg)
        return std::nullopt;
    // Every block is decoded, whatever is kept.
    plan.bytes = plan.stored.count() > PictureDecoder::kMaxJpegPixels
                     ? kMostBytes
                     : JpegRowDecoder::decode_bytes(*plan.jpeg, plan.kept) + turn_copy;
    return plan;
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
    const auto plan = plan_decode(data, shown);
    return plan ? std::optional(plan->bytes) : std::nullopt;
}

std::optional<PixelSize> PictureDecoder::upright_size(std::span<const std::uint8_t> data) {
    const auto stored = Image::pixel_size(data);
    if (!stored)
        return std::nullopt;
    return turned(*stored, OrientedImage{nullptr, ExifOrientation::read(data)}.is_quarter_turn());
}

ImageRef PictureDecoder::decode(std::span<const std::uint8_t> data, PixelSize shown) {
    const auto plan = plan_decode(data, shown);
    if (!plan || plan->bytes > kMaxDecodeBytes)
        return nullptr;
    const auto grant = DecodeBudget::shared().take(plan->bytes);
    if (!grant)
        return nullptr;
    ImageRef picture = plan->png ? PngDecoder::decode(data, *plan->png, plan->kept)
                                 : JpegRowDecoder::decode(data, *plan->jpeg, plan->kept);
    if (!picture)
        return nullptr;
    picture = OrientedImage{picture, plan->turn.orientation}.upright();
    if (!picture)
        return nullptr;
    const PixelSize pixels{picture->pixel_width(), picture->pixel_height()};
    if (pixels == plan->upright())
        return picture;
    return picture->with_scale(scale_for(pixels, plan->upright()));
}

}  // namespace lx
