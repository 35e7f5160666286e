#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/graphics/Image.h"
#include "platform/graphics/LruCache.h"

namespace lx {

// Decoded images by file path, so a screen that draws the same icon a hundred times decodes
// it once. Bounded by the bytes of the decoded pixels; the least recently used images go
// first. An image let go while something still holds it (a view showing it) is found again
// without a second decode, so the bound need only cover what nothing shows. Misses are not
// remembered: a file that appears later (a download) is found then. Safe from any thread.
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
    void keep(const std::string& key, const ImageRef& image);

    LruCache<std::string, ImageRef> cache_;
    // Taken before the cache's own lock wherever both are, so that a removed image never
    // comes back from the index.
    std::mutex held_mutex_;
    std::unordered_map<std::string, std::weak_ptr<const Image>> held_;
};

}  // namespace lx
