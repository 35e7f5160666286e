#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/LruCache.h"

namespace lx {

// Pictures resampled to the device pixels they cover, so an icon drawn at another size than
// its own is scaled once and copied unscaled on every later frame. A copy is made for one size
// and one sub-pixel position: it holds exactly the pixels that scaling the picture into that
// rect would give, offset to the rect's whole-pixel origin. Bounded by bytes, least recently
// used first out; copies of an image that is gone age out with the rest. A copy may carry a
// rounded-corner clip, so a round icon is one plain copy on screen. Copies about to be drawn
// can be scaled ahead on a worker (prepare). Safe from any thread.
class ScaledImageCache {
public:
    // Copies made ahead are scaled by tasks on `workers`.
    explicit ScaledImageCache(std::size_t capacity_bytes,
                              std::shared_ptr<DispatchQueue> workers = DispatchQueue::global());

    // The process-wide cache: a phone screen of pixels at two pixels a point until the device
    // says otherwise (see capacity_for_screen).
    static ScaledImageCache& shared();

    // What a screen of `pixel_size` needs: the copies drawn in one frame cover at most the
    // screen (a grid of icons scrolling by comes close to half of it), so a frame never
    // pushes out copies it draws itself. A screen that goes away clears the cache (see
    // ViewController), so the copies of screens no longer shown do not add up to this.
    static std::size_t capacity_for_screen(Size pixel_size);

    // The picture scaled into `device_rect` (device pixels, any position), on a bitmap whose
    // top-left pixel is (floor(x), floor(y)) of that rect; a corner radius (in device pixels)
    // clips it to the rect with rounded corners. Nothing for a rect too large to be worth
    // keeping (a zoomed photo), which is drawn scaled as it stands.
    ImageRef scaled(const Image& image, const Rect& device_rect, double corner_radius = 0);
    // A stretchable picture (one with cap insets) drawn into `device_rect` at `scale` device
    // pixels a point, its caps keeping their size in points, on a bitmap as `scaled` makes
    // one. Nothing for a rect too large to keep, nor while the copy is made on a worker: a
    // speech bubble is a new size with every message, and a frame bringing in a screen of
    // them would spend most of its time in fresh memory for their copies, so the caller
    // draws such a picture part by part until its copy is kept. The worker shares the
    // picture's own ImageRef while it makes the copy (a picture no ImageRef holds is drawn
    // part by part).
    ImageRef stretched(const Image& image, const Rect& device_rect, double scale);

    // Scales the copy `scaled` would answer on a worker, unless it is kept or already on its
    // way, for a picture about to be drawn (a row coming into view): the frame that draws it
    // then finds it kept. A frame that needs it before it lands scales its own; nothing waits.
    // A copy that lands after clear() is dropped, as it belongs to a screen gone.
    void prepare(ImageRef image, const Rect& device_rect, double corner_radius = 0);
    // As prepare, on the calling thread: for a worker that has just decoded the picture and
    // hands it to a view only once its copy is kept. The picture may be in a shared cache
    // already, drawn by other threads: the copy is made through a surface of its own
    // (Image::reading_view). Not counted in misses.
    void prepare_here(const Image& image, const Rect& device_rect, double corner_radius = 0);
    // Copies on their way.
    std::size_t pending() const;
    // Copies scaled by the thread drawing them, for want of a kept or prepared one.
    std::size_t misses() const { return store_->misses; }

    void clear();
    // A smaller capacity drops the least recently drawn copies at once.
    void set_capacity(std::size_t bytes) { store_->copies.set_capacity(bytes); }
    std::size_t capacity() const { return store_->copies.capacity(); }
    std::size_t count() const { return store_->copies.size(); }
    std::size_t bytes() const { return store_->copies.total_cost(); }

private:
    struct Key {
        std::uint64_t image_id;
        double width;
        double height;
        double phase_x;
        double phase_y;
        double corner_radius;
        // Device pixels a point for a stretched picture, whose caps keep their size in
        // points; 0 for a picture scaled whole.
        double stretch_scale;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    // The copies, and those on their way, shared with the workers scaling them, so a worker
    // may finish after the cache is gone.
    struct Store {
        explicit Store(std::size_t capacity_bytes) : copies(capacity_bytes) {}
        LruCache<Key, ImageRef, KeyHash> copies;
        std::mutex mutex;
        std::unordered_set<Key, KeyHash> pending;
        std::uint64_t generation = 0;  // counts clear(), so that late copies are dropped
        std::atomic<std::size_t> misses = 0;
    };

    // The key of the copy of `image` for `device_rect`, or nothing for a rect not kept.
    static std::optional<Key> key_for(const Image& image,
                                      const Rect& device_rect,
                                      double corner_radius,
                                      double stretch_scale = 0);
    ImageRef find_or_make(const Image& image, const Key& key);
    // Marks the copy for `key` as on its way, noting the cache's generation; false when it
    // already is.
    bool mark_pending(const Key& key, std::uint64_t& generation);
    // Makes the copy on a worker and keeps it unless the cache was cleared since `generation`.
    void make_on_worker(ImageRef image, const Key& key, std::uint64_t generation);
    static ImageRef make_copy(const Image& image, const Key& key);
    static std::size_t cost_of(const Image& copy);

    std::shared_ptr<Store> store_;
    std::shared_ptr<DispatchQueue> workers_;
};

}  // namespace lx
