/*
 * Compares test pictures. same_pixels checks two cairo image surfaces byte for byte, row padding
 * included. max_difference finds the largest premultiplied channel gap between two ImageSurfaces,
 * in levels from 0 to 255.
 */
#include "tests/support/SamePixels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/graphics/ImageSurface.h"

namespace lx::test {

bool same_pixels(cairo_surface_t* a, cairo_surface_t* b) {
    // Flushing lands pending drawing in the data that the byte comparison reads.
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int stride = cairo_image_surface_get_stride(a);
    const int height = cairo_image_surface_get_height(a);
    // The && chain stops before memcmp when width, height or stride differ, so memcmp never reads
    // past the smaller surface. Stride times height also covers padding bytes.
    return cairo_image_surface_get_width(a) == cairo_image_surface_get_width(b) &&
           height == cairo_image_surface_get_height(b) &&
           stride == cairo_image_surface_get_stride(b) &&
           std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b),
                       std::size_t(stride) * std::size_t(height)) == 0;
}

// Reads b at a's coordinates, so b must be at least as large as a.
int max_difference(const ImageSurface& a, const ImageSurface& b) {
    int worst = 0;
    for (int y = 0; y < a.pixel_height(); ++y)
        for (int x = 0; x < a.pixel_width(); ++x) {
            const Color p = a.pixel(x, y);
            const Color q = b.pixel(x, y);
            // Colour channels are weighted by alpha. A red gap of 0.5 at alpha 0.02 is 0.01, and
            // lround(2.55) gives 3 levels.
            for (double d :
                 {p.r * p.a - q.r * q.a, p.g * p.a - q.g * q.a, p.b * p.a - q.b * q.a, p.a - q.a})
                worst = std::max(worst, int(std::lround(std::abs(d) * 255)));
        }
    return worst;
}

}  // namespace lx::test
