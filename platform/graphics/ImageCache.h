#pragma once

#include <cstddef>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/graphics/LruCache.h"

namespace lx {

// Decoded images by file path, so a screen that draws the same icon a hundred times decodes
// it once. Bounded by the bytes of the decoded pixels; the least recently used images go
// first. Misses are not remembered: a file that appears later (a download) is found then.
// Safe from any thread.
class ImageCache {
public:
    explicit ImageCache(std::size_t capacity_bytes);

    // The process-wide cache (96 MB of pixels).
    static ImageCache& shared();

    // The image at `path`, decoded on first use; nothing for a missing or invalid file.
    ImageRef image(const std::string& path);

    // Images made elsewhere (a download, a drawing) kept under a key of the caller's.
    void insert(const std::string& key, ImageRef image);
    ImageRef cached(const std::string& key);
    // Forgets one image, for a file that was replaced.
    void remove(const std::string& key);
    void clear();

    std::size_t count() const { return cache_.size(); }
    std::size_t bytes() const { return cache_.total_cost(); }

private:
    LruCache<std::string, ImageRef> cache_;
};

}  // namespace lx
