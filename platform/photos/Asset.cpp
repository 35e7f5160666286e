#include "platform/photos/Asset.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/graphics/ExifOrientation.h"
#include "platform/graphics/LruCache.h"
#include "platform/graphics/PictureDecoder.h"
#include "platform/graphics/PictureScaler.h"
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

// The thumbnail's square at scale 2, in pixels.
constexpr int thumbnail_pixels = static_cast<int>(Asset::kThumbnailSide * 2);

// The full-screen picture's size for a picture of `upright` pixels: kFullScreenSide on its long
// side (its own size when that is smaller), at least one pixel on its short side.
PixelSize full_screen_size(PixelSize upright) {
    const int longer = std::max(upright.width, upright.height);
    if (longer <= Asset::kFullScreenSide)
        return upright;
    const double shrink = static_cast<double>(Asset::kFullScreenSide) / longer;
    return {std::max(1, static_cast<int>(std::floor(upright.width * shrink))),
            std::max(1, static_cast<int>(std::floor(upright.height * shrink)))};
}

// The one verdict on a picture's size: whether its full-screen picture, the dearest decode an
// asset asks for, fits the decode budget, so that a photo whose tile shows can be posted too.
// Nothing for data that is no picture.
std::optional<bool> fits_budget(std::span<const std::uint8_t> data) {
    const auto upright = PictureDecoder::upright_size(data);
    const auto cost =
        upright ? PictureDecoder::cost(data, full_screen_size(*upright)) : std::nullopt;
    if (!cost)
        return std::nullopt;
    return *cost <= PictureDecoder::kMaxDecodeBytes;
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
    const auto picture = PictureDecoder::decode(*data, {thumbnail_pixels, thumbnail_pixels});
    if (!picture || picture->pixel_width() <= 0 || picture->pixel_height() <= 0)
        return {};
    // Upright already; cropped to fill the square, centred.
    const Size picture_size = picture->size();
    const double fill = kThumbnailSide / std::min(picture_size.width, picture_size.height);
    const double w = picture_size.width * fill;
    const double h = picture_size.height * fill;
    const ImageRef square =
        PictureScaler::redrawn(*picture, {kThumbnailSide, kThumbnailSide}, 2,
                               Rect((kThumbnailSide - w) / 2, (kThumbnailSide - h) / 2, w, h));
    const Thumbnail made{square, false};
    if (!made.image)
        return {};
    thumbnails().put({path_.string(), date_}, made, pixel_bytes(*made.image));
    return made;
}

ImageRef Asset::full_screen_image() const {
    if (type_ != Type::Photo)
        return nullptr;
    const auto data = PhotosFolder::read(path_, kMaxFileBytes);
    const auto upright = data ? PictureDecoder::upright_size(*data) : std::nullopt;
    if (!upright)
        return nullptr;
    const PixelSize size = full_screen_size(*upright);
    const ImageRef picture = PictureDecoder::decode(*data, size);
    if (!picture)
        return nullptr;
    // Kept a pixel larger where the other side rounds up; sent at exactly its size, scale 1.
    if (picture->pixel_width() != size.width || picture->pixel_height() != size.height) {
        const Size points(size.width, size.height);
        return PictureScaler::redrawn(*picture, points, 1, Rect(0, 0, size.width, size.height));
    }
    return picture->with_scale(1);
}

bool Asset::has_default_representation() const {
    return type_ == Type::Photo;
}

}  // namespace lx
