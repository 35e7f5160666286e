#include "platform/graphics/ScaledImageCache.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/graphics/Painter.h"

namespace lx {

namespace {

// Larger rects are drawn straight from the picture: a copy would cost more than it saves.
constexpr double max_scaled_pixels = 512.0 * 512.0;

// The picture scaled into (phase_x, phase_y, width, height) of a fresh bitmap, with the same
// filter, edge padding and clip as Painter's scaled drawing.
cairo_surface_t* draw_scaled(const Image& image,
                             double width,
                             double height,
                             double phase_x,
                             double phase_y,
                             double corner_radius) {
    const int bitmap_width = int(std::ceil(phase_x + width));
    const int bitmap_height = int(std::ceil(phase_y + height));
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap_width, bitmap_height);
    cairo_t* cr = cairo_create(surface);
    Painter::add_rounded_rect_path(cr, Rect(phase_x, phase_y, width, height), corner_radius);
    cairo_clip(cr);
    cairo_translate(cr, phase_x, phase_y);
    cairo_scale(cr, width / image.pixel_width(), height / image.pixel_height());
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

}  // namespace

std::size_t ScaledImageCache::KeyHash::operator()(const Key& key) const {
    std::size_t hash = std::hash<std::uint64_t>()(key.image_id);
    for (double part : {key.width, key.height, key.phase_x, key.phase_y, key.corner_radius})
        hash = hash * 31 + std::hash<double>()(part);
    return hash;
}

ScaledImageCache::ScaledImageCache(std::size_t capacity_bytes) : cache_(capacity_bytes) {}

ScaledImageCache& ScaledImageCache::shared() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* cache = new ScaledImageCache(capacity_for_screen({750, 1334}));
    return *cache;
}

std::size_t ScaledImageCache::capacity_for_screen(Size pixel_size) {
    const double pixels = std::max(0.0, pixel_size.width) * std::max(0.0, pixel_size.height);
    return std::size_t(pixels) * 4;
}

ImageRef ScaledImageCache::scaled(const Image& image,
                                  const Rect& device_rect,
                                  double corner_radius) {
    const double width = device_rect.width();
    const double height = device_rect.height();
    if (!image.surface() || image.pixel_width() == 0 || image.pixel_height() == 0 || !(width > 0) ||
        !(height > 0) || width * height > max_scaled_pixels)
        return nullptr;
    const double phase_x = device_rect.x() - std::floor(device_rect.x());
    const double phase_y = device_rect.y() - std::floor(device_rect.y());
    const Key key{image.id(), width, height, phase_x, phase_y, corner_radius};
    if (auto hit = cache_.get(key))
        return *hit;
    auto copy = std::make_shared<const Image>(
        draw_scaled(image, width, height, phase_x, phase_y, corner_radius), 1);
    const auto cost = std::size_t(cairo_image_surface_get_stride(copy->surface())) *
                      std::size_t(copy->pixel_height());
    cache_.put(key, copy, cost);
    return copy;
}

void ScaledImageCache::clear() {
    cache_.clear();
}

}  // namespace lx
