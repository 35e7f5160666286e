#include "platform/graphics/PictureDecoder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/graphics/DecodeBudget.h"
#include "platform/graphics/DecodeMappings.h"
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

// The rectangle of `size` in the middle of `whole`.
PixelRect middle(PixelSize whole, PixelSize size) {
    return {(whole.width - size.width) / 2, (whole.height - size.height) / 2, size.width,
            size.height};
}

// A decode, planned from the data's header, chunks and markers before anything is decoded.
struct DecodePlan {
    // As stored, and how the stored pixels turn to stand upright.
    PixelSize stored;
    OrientedImage turn;
    // The upright size of the part the view shows, and where it stands in the stored pixels:
    // in their middle, as in the upright picture's, however the picture turns.
    PixelSize shown_part;
    PixelRect part;
    // The stored pixels kept.
    PixelSize kept;
    std::int64_t bytes = 0;
    std::optional<PngChunks> png;
    std::optional<JpegHeader> jpeg;

    bool quarter_turn() const { return turn.is_quarter_turn(); }
    PixelSize upright() const { return turned(stored, quarter_turn()); }
};

std::optional<DecodePlan> plan_decode(std::span<const std::uint8_t> data, ShownPixels shown) {
    const auto stored = Image::pixel_size(data);
    if (!stored)
        return std::nullopt;
    DecodePlan plan{.stored = *stored, .turn = {nullptr, ExifOrientation::read(data)}};
    // The view asks for the upright picture; the stored one is kept turned back.
    plan.shown_part = PictureDecoder::shown_part(plan.upright(), shown).size();
    plan.part = middle(plan.stored, turned(plan.shown_part, plan.quarter_turn()));
    plan.kept = turned(PictureDecoder::kept_size(plan.shown_part, shown), plan.quarter_turn());
    const std::int64_t turn_copy =
        plan.turn.orientation == ImageOrientation::Up ? 0 : plan.kept.count() * kBytesPerPixel;
    if (PngChunks::is_png(data)) {
        plan.png = PngChunks::read(data);
        if (!plan.png)
            return std::nullopt;
        // Every pixel is read, whatever is kept.
        plan.bytes = plan.stored.count() > PictureDecoder::kMaxPngPixels
                         ? kMostBytes
                         : PngDecoder::decode_bytes(*plan.png, plan.part, plan.kept) + turn_copy;
        return plan;
    }
    plan.jpeg = JpegHeader::read(data);
    if (!plan.jpeg)
        return std::nullopt;
    // Every block is decoded, whatever is kept, and every scan passes over its blocks again.
    plan.bytes =
        plan.stored.count() > PictureDecoder::kMaxJpegPixels || plan.jpeg->work_past_bounds(data)
            ? kMostBytes
            : JpegRowDecoder::decode_bytes(*plan.jpeg, plan.part, plan.kept) + turn_copy;
    return plan;
}

// The block a decode granted its room holds its coefficients in, taken at once: the mappings
// kept idle stand on room the budget had free, which this grant may be, so the one that serves
// the block best becomes it and the others go (all of them for a decode that holds none).
std::optional<DecodeMappings::Block> coefficient_block(const DecodePlan& plan) {
    const std::int64_t bytes = plan.jpeg ? plan.jpeg->coefficient_bytes() : 0;
    if (bytes == 0) {
        DecodeMappings::shared().hand_back_idle();
        return std::nullopt;
    }
    return DecodeMappings::shared().take(static_cast<std::size_t>(bytes));
}

}  // namespace

PixelRect PictureDecoder::shown_part(PixelSize whole, ShownPixels shown) {
    const PixelSize view = shown.size;
    if (shown.fit != PictureFit::Crop || view.width <= 0 || view.height <= 0 || whole.width <= 0 ||
        whole.height <= 0)
        return PixelRect::whole(whole);
    // The side the view's shape leaves whole decides the other, rounded to the nearest pixel.
    const std::int64_t across = std::int64_t{whole.width} * view.height;
    const std::int64_t down = std::int64_t{whole.height} * view.width;
    auto side = [](int along, int part, int of, int most) {
        const std::int64_t rounded = (std::int64_t{along} * part + of / 2) / of;
        return static_cast<int>(std::clamp<std::int64_t>(rounded, 1, most));
    };
    const PixelSize part =
        across > down
            ? PixelSize{side(whole.height, view.width, view.height, whole.width), whole.height}
            : PixelSize{whole.width, side(whole.width, view.height, view.width, whole.height)};
    return middle(whole, part);
}

PixelSize PictureDecoder::kept_size(PixelSize whole, ShownPixels shown) {
    if (whole.width <= 0 || whole.height <= 0)
        return whole;
    const int wanted_width = std::clamp(shown.size.width, 0, whole.width);
    const int wanted_height = std::clamp(shown.size.height, 0, whole.height);
    // Covering the view, the side that asks for the larger part of the picture decides how far
    // it shrinks; fitting within it, the side that asks for the smaller part (a side of 0 asks
    // nothing).
    const std::int64_t across = static_cast<std::int64_t>(wanted_width) * whole.height;
    const std::int64_t down = static_cast<std::int64_t>(wanted_height) * whole.width;
    const bool fits = shown.fit == PictureFit::Fit && wanted_width > 0 && wanted_height > 0;
    const bool width_decides = fits ? across <= down : across >= down;
    PixelSize kept =
        width_decides
            ? PixelSize{wanted_width, scaled_side(whole.height, wanted_width, whole.width)}
            : PixelSize{scaled_side(whole.width, wanted_height, whole.height), wanted_height};
    kept.width = std::max(kept.width, 1);
    kept.height = std::max(kept.height, 1);
    return kept;
}

std::optional<std::int64_t> PictureDecoder::cost(std::span<const std::uint8_t> data,
                                                 ShownPixels shown) {
    const auto plan = plan_decode(data, shown);
    return plan ? std::optional(plan->bytes) : std::nullopt;
}

std::optional<PixelSize> PictureDecoder::upright_size(std::span<const std::uint8_t> data) {
    const auto stored = Image::pixel_size(data);
    if (!stored)
        return std::nullopt;
    return turned(*stored, OrientedImage{nullptr, ExifOrientation::read(data)}.is_quarter_turn());
}

ImageRef PictureDecoder::decode(std::span<const std::uint8_t> data, ShownPixels shown) {
    const auto plan = plan_decode(data, shown);
    if (!plan || plan->bytes > kMaxDecodeBytes)
        return nullptr;
    // From before the wait for the budget: the coefficients the decodes ahead leave are kept
    // for this one.
    const DecodeMappings::Burst burst = DecodeMappings::shared().start_burst();
    const auto grant = DecodeBudget::shared().take(plan->bytes);
    if (!grant)
        return nullptr;
    auto coefficients = coefficient_block(*plan);
    ImageRef picture = plan->png ? PngDecoder::decode(data, *plan->png, plan->part, plan->kept)
                                 : JpegRowDecoder::decode(data, *plan->jpeg, plan->part, plan->kept,
                                                          std::move(coefficients));
    if (!picture)
        return nullptr;
    picture = OrientedImage{picture, plan->turn.orientation}.upright();
    if (!picture)
        return nullptr;
    const PixelSize pixels{picture->pixel_width(), picture->pixel_height()};
    if (pixels == plan->shown_part)
        return picture;
    return picture->with_scale(scale_for(pixels, plan->shown_part));
}

}  // namespace lx
