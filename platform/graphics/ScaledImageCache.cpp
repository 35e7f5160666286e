#include "platform/graphics/ScaledImageCache.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/graphics/NineSlice.h"
#include "platform/graphics/Painter.h"

namespace lx {

namespace {

// Larger rects are drawn straight from the picture: a copy would cost more than it saves.
constexpr double max_scaled_pixels = 512.0 * 512.0;

// The picture scaled over the whole of a fresh bitmap as Painter scales it (same filter and
// edge padding), with (phase_x, phase_y) as its origin and no clip: Cairo scales a picture
// into a clip that is not whole pixels one run of pixels at a time, three to four times
// slower than over a plain bitmap.
cairo_surface_t* scale_unclipped(const Image& image,
                                 int bitmap_width,
                                 int bitmap_height,
                                 const Rect& rect) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap_width, bitmap_height);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, rect.x(), rect.y());
    cairo_scale(cr, rect.width() / image.pixel_width(), rect.height() / image.pixel_height());
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    return surface;
}

// The picture scaled into (phase_x, phase_y, width, height) of a fresh bitmap and clipped to
// that rect with its corners rounded, as Painter draws it scaled: scaled unclipped, then cut
// by an unscaled copy through the clip. Each pixel is the same sample times the same clip
// coverage as when both happen at once (within a level of rounding at the corners).
cairo_surface_t* draw_scaled(const Image& image,
                             double width,
                             double height,
                             double phase_x,
                             double phase_y,
                             double corner_radius) {
    const int bitmap_width = int(std::ceil(phase_x + width));
    const int bitmap_height = int(std::ceil(phase_y + height));
    const Rect rect(phase_x, phase_y, width, height);
    cairo_surface_t* scaled = scale_unclipped(image, bitmap_width, bitmap_height, rect);
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap_width, bitmap_height);
    cairo_t* cr = cairo_create(surface);
    Painter::add_rounded_rect_path(cr, rect, corner_radius);
    cairo_clip(cr);
    cairo_set_source_surface(cr, scaled, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(scaled);
    cairo_surface_flush(surface);
    return surface;
}

// The stretchable picture drawn into (phase_x, phase_y, width, height) of a fresh bitmap at
// `scale` pixels a point, part by part as Painter draws it; its pixels copied where that gives
// the same (a bubble on whole pixels), a few times faster than filtering them.
cairo_surface_t* draw_stretched(const Image& image,
                                double width,
                                double height,
                                double phase_x,
                                double phase_y,
                                double scale) {
    if (phase_x == 0 && phase_y == 0 && width == std::floor(width) &&
        height == std::floor(height)) {
        if (cairo_surface_t* copied = NineSlice::copy_pixels(image, int(width), int(height), scale))
            return copied;
    }
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, int(std::ceil(phase_x + width)), int(std::ceil(phase_y + height)));
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, phase_x, phase_y);
    cairo_scale(cr, scale, scale);
    Painter(cr).draw_nine_slice(image, Rect(0, 0, width / scale, height / scale), 1);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

}  // namespace

std::size_t ScaledImageCache::KeyHash::operator()(const Key& key) const {
    std::size_t hash = std::hash<std::uint64_t>()(key.image_id);
    for (double part :
         {key.width, key.height, key.phase_x, key.phase_y, key.corner_radius, key.stretch_scale})
        hash = hash * 31 + std::hash<double>()(part);
    return hash;
}

ScaledImageCache::ScaledImageCache(std::size_t capacity_bytes,
                                   std::shared_ptr<DispatchQueue> workers)
    : store_(std::make_shared<Store>(capacity_bytes)), workers_(std::move(workers)) {}

ScaledImageCache& ScaledImageCache::shared() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* cache = new ScaledImageCache(capacity_for_screen({750, 1334}));
    return *cache;
}

std::size_t ScaledImageCache::capacity_for_screen(Size pixel_size) {
    const double pixels = std::max(0.0, pixel_size.width) * std::max(0.0, pixel_size.height);
    return std::size_t(pixels) * 4;
}

std::optional<ScaledImageCache::Key> ScaledImageCache::key_for(const Image& image,
                                                               const Rect& device_rect,
                                                               double corner_radius,
                                                               double stretch_scale) {
    const double width = device_rect.width();
    const double height = device_rect.height();
    // Read from what the image noted when it was made: the thread asking may not own the
    // surface.
    if (image.pixel_width() == 0 || image.pixel_height() == 0 || !(width > 0) || !(height > 0) ||
        width * height > max_scaled_pixels)
        return std::nullopt;
    const double phase_x = device_rect.x() - std::floor(device_rect.x());
    const double phase_y = device_rect.y() - std::floor(device_rect.y());
    return Key{image.id(), width, height, phase_x, phase_y, corner_radius, stretch_scale};
}

ImageRef ScaledImageCache::make_copy(const Image& image, const Key& key) {
    cairo_surface_t* copy = key.stretch_scale > 0
                                ? draw_stretched(image, key.width, key.height, key.phase_x,
                                                 key.phase_y, key.stretch_scale)
                                : draw_scaled(image, key.width, key.height, key.phase_x,
                                              key.phase_y, key.corner_radius);
    auto made = std::make_shared<const Image>(copy, 1);
    // A stretched copy is drawn through a painter, which takes the bitmap for this thread: the
    // copy goes to whichever thread draws it next, a worker's to the main thread.
    made->hand_over();
    return made;
}

std::size_t ScaledImageCache::cost_of(const Image& copy) {
    return copy.pixel_bytes();
}

ImageRef ScaledImageCache::scaled(const Image& image,
                                  const Rect& device_rect,
                                  double corner_radius) {
    const auto key = key_for(image, device_rect, corner_radius);
    return key ? find_or_make(image, *key) : nullptr;
}

ImageRef ScaledImageCache::stretched(const Image& image, const Rect& device_rect, double scale) {
    const auto key = scale > 0 ? key_for(image, device_rect, 0, scale) : std::nullopt;
    if (!key)
        return nullptr;
    if (auto hit = store_->copies.get(*key))
        return *hit;
    // The worker shares the caller's own reference, so the pixels it reads are freed by
    // whichever holder lets go last, ordered by that reference's count.
    ImageRef held = image.weak_from_this().lock();
    if (!held)
        return nullptr;
    std::uint64_t generation = 0;
    if (mark_pending(*key, generation))
        make_on_worker(std::move(held), *key, generation);
    return nullptr;
}

ImageRef ScaledImageCache::find_or_make(const Image& image, const Key& key) {
    if (auto hit = store_->copies.get(key))
        return *hit;
    ++store_->misses;
    auto copy = make_copy(image, key);
    store_->copies.put(key, copy, cost_of(*copy));
    return copy;
}

void ScaledImageCache::prepare(ImageRef image, const Rect& device_rect, double corner_radius) {
    const auto key = image ? key_for(*image, device_rect, corner_radius) : std::nullopt;
    if (!key || store_->copies.get(*key))
        return;
    std::uint64_t generation = 0;
    if (mark_pending(*key, generation))
        make_on_worker(std::move(image), *key, generation);
}

bool ScaledImageCache::mark_pending(const Key& key, std::uint64_t& generation) {
    std::lock_guard lock(store_->mutex);
    generation = store_->generation;
    return store_->pending.insert(key).second;
}

void ScaledImageCache::make_on_worker(ImageRef image, const Key& key, std::uint64_t generation) {
    workers_->async([store = store_, image = std::move(image), key, generation] {
        // The thread that asked may be drawing the picture from its surface this very moment:
        // the worker reads the pixels through a surface of its own, while `image` keeps them.
        const auto view = image->reading_view();
        auto copy = view ? make_copy(*view, key) : nullptr;
        std::lock_guard lock(store->mutex);
        store->pending.erase(key);
        if (copy && store->generation == generation)
            store->copies.put(key, copy, cost_of(*copy));
    });
}

void ScaledImageCache::prepare_here(const Image& image,
                                    const Rect& device_rect,
                                    double corner_radius) {
    const auto key = key_for(image, device_rect, corner_radius);
    if (!key || store_->copies.get(*key))
        return;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(store_->mutex);
        generation = store_->generation;
    }
    // The picture may be in a shared cache already, where the main thread draws it: read
    // through a surface of its own, as a worker preparing ahead does.
    const auto view = image.reading_view();
    if (!view)
        return;
    auto copy = make_copy(*view, *key);
    std::lock_guard lock(store_->mutex);
    if (store_->generation == generation)
        store_->copies.put(*key, copy, cost_of(*copy));
}

std::size_t ScaledImageCache::pending() const {
    std::lock_guard lock(store_->mutex);
    return store_->pending.size();
}

void ScaledImageCache::clear() {
    std::lock_guard lock(store_->mutex);
    ++store_->generation;
    store_->copies.clear();
}

}  // namespace lx
