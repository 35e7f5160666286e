#include "platform/graphics/ImageCache.h"

namespace lx {

ImageCache::ImageCache(std::size_t capacity_bytes) : cache_(capacity_bytes) {}

ImageCache& ImageCache::shared() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* cache = new ImageCache(96 * 1024 * 1024);
    return *cache;
}

ImageRef ImageCache::image(const std::string& path) {
    if (auto hit = cached(path))
        return hit;
    // Decoded outside the lock: two threads asking for the same new file may both decode it,
    // which is cheaper than making every other lookup wait.
    ImageRef image = Image::from_file(path);
    if (image)
        keep(path, image);
    return image;
}

void ImageCache::insert(const std::string& key, ImageRef image) {
    if (!image) {
        remove(key);
        return;
    }
    keep(key, image);
}

ImageRef ImageCache::cached(const std::string& key) {
    if (auto hit = cache_.get(key))
        return *hit;
    std::lock_guard lock(held_mutex_);
    auto found = held_.find(key);
    ImageRef held = found == held_.end() ? nullptr : found->second.lock();
    if (held)
        cache_.put(key, held, held->pixel_bytes());
    return held;
}

void ImageCache::remove(const std::string& key) {
    std::lock_guard lock(held_mutex_);
    held_.erase(key);
    cache_.remove(key);
}

void ImageCache::clear() {
    std::lock_guard lock(held_mutex_);
    held_.clear();
    cache_.clear();
}

void ImageCache::keep(const std::string& key, const ImageRef& image) {
    std::lock_guard lock(held_mutex_);
    // Entries whose image is gone are swept here, so the index stays the size of what lives.
    std::erase_if(held_, [](const auto& entry) { return entry.second.expired(); });
    held_[key] = image;
    cache_.put(key, image, image->pixel_bytes());
}

}  // namespace lx
