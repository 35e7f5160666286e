#include "platform/photos/Asset.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/graphics/ExifOrientation.h"
#include "platform/graphics/LruCache.h"
#include "platform/graphics/PictureScaler.h"
#include "platform/photos/LargeDecodeTurn.h"
#include "platform/photos/PhotosFolder.h"

namespace lx {

namespace {

// Decoded thumbnails of every library, by file and date (a file written again is a new
// picture), and the pictures refused as too large. 24 MB holds a few hundred, several screens
// of a grid.
struct ThumbnailKey {
    std::string path;
    double date;
    bool operator==(const ThumbnailKey&) const = default;
};

struct ThumbnailKeyHash {
    std::size_t operator()(const ThumbnailKey& key) const {
        return std::hash<std::string>()(key.path) ^ std::hash<double>()(key.date);
    }
};

using ThumbnailCache = LruCache<ThumbnailKey, Asset::Thumbnail, ThumbnailKeyHash>;

ThumbnailCache& thumbnails() {
    // Never destroyed: a decode may still finish on a worker while the process exits.
    static auto* cache = new ThumbnailCache(24 * 1024 * 1024);
    return *cache;
}

std::size_t pixel_bytes(const Image& image) {
    return static_cast<std::size_t>(image.pixel_width()) * image.pixel_height() * 4;
}

// The shorter side the thumbnail decodes at: its square at scale 2.
constexpr int thumbnail_short_side = static_cast<int>(Asset::kThumbnailSide * 2);

// The shorter side the full-screen picture of a picture of `whole` pixels decodes at: no
// smaller than a long side of kFullScreenSide needs.
int full_screen_short_side(PixelSize whole) {
    return Image::short_side_within(whole, Asset::kFullScreenSide);
}

// The one verdict on a picture's size, from its header: whether its thumbnail decodes within
// a tile's budget and its full-screen picture, at the shrinking that picture needs, within a
// pick's. A progressive JPEG costs its whole coefficients at any shrinking, so the pick costs
// them plus its sharper pixels; the pick's budget is what the dearest picture whose thumbnail
// fits needs (AssetTest sweeps the shapes), so the thumbnail's decode decides. Nothing for data
// that is no picture.
std::optional<bool> fits_budget(std::span<const std::uint8_t> data) {
    const auto whole = Image::pixel_size(data);
    const auto thumbnail = Image::decode_bytes(data, thumbnail_short_side);
    if (!whole || !thumbnail)
        return std::nullopt;
    const auto full_screen = Image::decode_bytes(data, full_screen_short_side(*whole));
    return *thumbnail <= Asset::kMaxDecodeBytes && full_screen &&
           *full_screen <= Asset::kMaxFullScreenDecodeBytes;
}

// Decodes for the full-screen picture at `short_side`. A decode over a tile's budget (a
// progressive photo near it: its coefficients and a sharper picture than the tile's) takes its
// turn with the others like it.
ImageRef decode_full_screen(std::span<const std::uint8_t> data, int short_side) {
    const auto bytes = Image::decode_bytes(data, short_side);
    std::optional<LargeDecodeTurn> turn;
    if (bytes && *bytes > Asset::kMaxDecodeBytes)
        turn.emplace();
    return Image::from_data_scaled(data, short_side);
}

}  // namespace

Asset::Asset(std::filesystem::path path, Type type, double date)
    : path_(std::move(path)), type_(type), date_(date) {
    if (type_ != Type::Photo)
        return;
    if (const auto head = PhotosFolder::read_head(path_, ExifOrientation::kHeadBytes))
        orientation_ = ExifOrientation::read(*head);
}

std::optional<Asset::Thumbnail> Asset::cached_thumbnail() const {
    if (type_ != Type::Photo)
        return std::nullopt;
    return thumbnails().get({path_.string(), date_});
}

Asset::Thumbnail Asset::decode_thumbnail() const {
    if (type_ != Type::Photo)
        return {};
    if (auto cached = cached_thumbnail())
        return *cached;
    const auto data = PhotosFolder::read(path_, kMaxFileBytes);
    const auto fits = data ? fits_budget(*data) : std::nullopt;
    if (!fits)
        return {};
    if (!*fits) {
        const Thumbnail refused{nullptr, true};
        thumbnails().put({path_.string(), date_}, refused, sizeof(Thumbnail));
        return refused;
    }
    auto picture = Image::from_data_scaled(*data, thumbnail_short_side);
    if (!picture || picture->pixel_width() <= 0 || picture->pixel_height() <= 0)
        return {};
    // Cropped to fill the square, centred; the middle of the upright picture is the middle of
    // the stored one turned.
    const Size picture_size = picture->size();
    const double fill = kThumbnailSide / std::min(picture_size.width, picture_size.height);
    const double w = picture_size.width * fill;
    const double h = picture_size.height * fill;
    const ImageRef square =
        PictureScaler::redrawn(*picture, {kThumbnailSide, kThumbnailSide}, 2,
                               Rect((kThumbnailSide - w) / 2, (kThumbnailSide - h) / 2, w, h));
    const Thumbnail made{OrientedImage{square, orientation_}.upright(), false};
    if (!made.image)
        return {};
    thumbnails().put({path_.string(), date_}, made, pixel_bytes(*made.image));
    return made;
}

ImageRef Asset::full_screen_image() const {
    if (type_ != Type::Photo)
        return nullptr;
    const auto data = PhotosFolder::read(path_, kMaxFileBytes);
    const auto whole = data ? Image::pixel_size(*data) : std::nullopt;
    const auto fits = whole ? fits_budget(*data) : std::nullopt;
    if (!fits || !*fits)
        return nullptr;
    // Decoded no larger than needed for a long side of kFullScreenSide, and no smaller: as
    // sharp as a baseline photo of that size, progressive or not.
    auto picture = decode_full_screen(*data, full_screen_short_side(*whole));
    if (!picture)
        return nullptr;
    const int decoded_long = std::max(picture->pixel_width(), picture->pixel_height());
    if (decoded_long > kFullScreenSide) {
        const double shrink = static_cast<double>(kFullScreenSide) / decoded_long;
        // A picture one pixel thin keeps its pixel.
        const Size shrunk(std::max(1.0, std::floor(picture->pixel_width() * shrink)),
                          std::max(1.0, std::floor(picture->pixel_height() * shrink)));
        picture =
            PictureScaler::redrawn(*picture, shrunk, 1, Rect(0, 0, shrunk.width, shrunk.height));
    }
    return OrientedImage{picture, orientation_}.upright();
}

bool Asset::has_default_representation() const {
    return type_ == Type::Photo;
}

}  // namespace lx
