#include "platform/graphics/PictureScaler.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace lx {

namespace {

// Paints `picture` scaled into `device` (device pixels) within the clip of `cr`, whose matrix
// is the identity. A long picture goes in bands across its long side, each a run of whole
// device pixels of the clip drawn from the part of the picture it shows and a margin the
// filter reads, so the bands join as one drawing would (within a level of rounding).
void paint_scaled(cairo_t* cr, const Image& picture, const Rect& device) {
    const int width = picture.pixel_width();
    const int height = picture.pixel_height();
    const double scale_x = device.width() / width;
    const double scale_y = device.height() / height;
    const auto paint = [&](cairo_surface_t* part, double x, double y) {
        cairo_save(cr);
        cairo_translate(cr, device.x(), device.y());
        cairo_scale(cr, scale_x, scale_y);
        cairo_set_source_surface(cr, part, x, y);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    };
    const bool across = width >= height;
    const int length = across ? width : height;
    if (length <= PictureScaler::kMaxSampledLength) {
        cairo_surface_t* whole = picture.part_surface(Rect(0, 0, width, height));
        paint(whole, 0, 0);
        cairo_surface_destroy(whole);
        return;
    }
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    const double scale = across ? scale_x : scale_y;
    const double origin = across ? device.x() : device.y();
    const int start = static_cast<int>(std::floor(across ? x1 : y1));
    const int end = static_cast<int>(std::ceil(across ? x2 : y2));
    const int bands = std::max(
        1, static_cast<int>(std::ceil((end - start) / scale / PictureScaler::kMaxSampledLength)));
    const int margin = static_cast<int>(std::ceil(2 / scale)) + 2;
    for (int band = 0; band < bands; ++band) {
        const int from = start + (end - start) * band / bands;
        const int to = start + (end - start) * (band + 1) / bands;
        const int first =
            std::clamp(static_cast<int>(std::floor((from - origin) / scale)) - margin, 0, length);
        const int last =
            std::clamp(static_cast<int>(std::ceil((to - origin) / scale)) + margin, 0, length);
        if (first >= last)
            continue;
        cairo_surface_t* part = picture.part_surface(across ? Rect(first, 0, last - first, height)
                                                            : Rect(0, first, width, last - first));
        cairo_save(cr);
        if (across)
            cairo_rectangle(cr, from, y1, to - from, y2 - y1);
        else
            cairo_rectangle(cr, x1, from, x2 - x1, to - from);
        cairo_clip(cr);
        paint(part, across ? first : 0, across ? 0 : first);
        cairo_restore(cr);
        cairo_surface_destroy(part);
    }
}

}  // namespace

ImageRef PictureScaler::redrawn(const Image& picture, Size size, double scale, const Rect& rect) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(size.width * scale),
                                   static_cast<int>(size.height * scale));
    cairo_t* cr = cairo_create(surface);
    const Rect device(rect.x() * scale, rect.y() * scale, rect.width() * scale,
                      rect.height() * scale);
    cairo_rectangle(cr, device.x(), device.y(), device.width(), device.height());
    cairo_clip(cr);
    paint_scaled(cr, picture, device);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return std::make_shared<const Image>(surface, scale);
}

}  // namespace lx
