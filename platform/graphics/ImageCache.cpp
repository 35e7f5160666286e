#include "platform/graphics/ImageCache.h"

#include <cairo.h>

namespace lx {

namespace {

std::size_t pixel_bytes(const Image& image) {
    return std::size_t(cairo_image_surface_get_stride(image.surface())) *
           std::size_t(image.pixel_height());
}

}  // namespace

ImageCache::ImageCache(std::size_t capacity_bytes) : cache_(capacity_bytes) {}

ImageCache& ImageCache::shared() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* cache = new ImageCache(96 * 1024 * 1024);
    return *cache;
}

ImageRef ImageCache::image(const std::string& path) {
    if (auto hit = cache_.get(path))
        return *hit;
    // Decoded outside the lock: two threads asking for the same new file may both decode it,
    // which is cheaper than making every other lookup wait.
    ImageRef image = Image::from_file(path);
    if (image)
        cache_.put(path, image, pixel_bytes(*image));
    return image;
}

void ImageCache::insert(const std::string& key, ImageRef image) {
    if (!image) {
        cache_.remove(key);
        return;
    }
    std::size_t cost = pixel_bytes(*image);
    cache_.put(key, std::move(image), cost);
}

ImageRef ImageCache::cached(const std::string& key) {
    return cache_.get(key).value_or(nullptr);
}

void ImageCache::remove(const std::string& key) {
    cache_.remove(key);
}

void ImageCache::clear() {
    cache_.clear();
}

}  // namespace lx
