#include "platform/photos/Asset.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/LruCache.h"

namespace lx {

namespace {

// Decoded thumbnails of every library, by file and date (a file written again is a new
// picture). 24 MB holds a few hundred, several screens of a grid.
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

using ThumbnailCache = LruCache<ThumbnailKey, ImageRef, ThumbnailKeyHash>;

ThumbnailCache& thumbnails() {
    // Never destroyed: a decode may still finish on a worker while the process exits.
    static auto* cache = new ThumbnailCache(24 * 1024 * 1024);
    return *cache;
}

std::size_t pixel_bytes(const Image& image) {
    return static_cast<std::size_t>(image.pixel_width()) * image.pixel_height() * 4;
}

// `picture` drawn into a new bitmap of `size` points at `scale`, into `rect`.
ImageRef redrawn(const Image& picture, Size size, double scale, const Rect& rect) {
    ImageSurface surface(size, scale);
    surface.painter().draw_image(picture, rect);
    return surface.image();
}

}  // namespace

Asset::Asset(std::filesystem::path path, Type type, double date)
    : path_(std::move(path)), type_(type), date_(date) {}

ImageRef Asset::cached_thumbnail() const {
    if (type_ != Type::Photo)
        return nullptr;
    return thumbnails().get({path_.string(), date_}).value_or(nullptr);
}

ImageRef Asset::thumbnail() const {
    if (type_ != Type::Photo)
        return nullptr;
    if (auto cached = cached_thumbnail())
        return cached;
    auto picture = Image::from_file(path_.string());
    if (!picture || picture->pixel_width() <= 0 || picture->pixel_height() <= 0)
        return nullptr;
    // Cropped to fill the square, centred.
    const Size size = picture->size();
    const double fill = kThumbnailSide / std::min(size.width, size.height);
    const double w = size.width * fill;
    const double h = size.height * fill;
    auto thumbnail = redrawn(*picture, {kThumbnailSide, kThumbnailSide}, 2,
                             Rect((kThumbnailSide - w) / 2, (kThumbnailSide - h) / 2, w, h));
    thumbnails().put({path_.string(), date_}, thumbnail, pixel_bytes(*thumbnail));
    return thumbnail;
}

void Asset::load_thumbnail(std::function<void(ImageRef)> done) const {
    if (auto cached = cached_thumbnail()) {
        done(cached);
        return;
    }
    // The copy keeps the file's name and date for the worker, whatever happens to this asset.
    auto asset = std::make_shared<const Asset>(*this);
    DispatchQueue::global()->async([asset, done = std::move(done)]() mutable {
        auto image = asset->thumbnail();
        main_async([image, done = std::move(done)] { done(image); });
    });
}

ImageRef Asset::full_screen_image() const {
    if (type_ != Type::Photo)
        return nullptr;
    auto picture = Image::from_file(path_.string());
    if (!picture)
        return nullptr;
    const int long_side = std::max(picture->pixel_width(), picture->pixel_height());
    if (long_side <= kFullScreenSide)
        return picture;
    const double shrink = static_cast<double>(kFullScreenSide) / long_side;
    const Size size(std::floor(picture->pixel_width() * shrink),
                    std::floor(picture->pixel_height() * shrink));
    return redrawn(*picture, size, 1, Rect(0, 0, size.width, size.height));
}

bool Asset::has_default_representation() const {
    return type_ == Type::Photo;
}

}  // namespace lx
