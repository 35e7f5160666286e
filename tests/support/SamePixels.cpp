#include "tests/support/SamePixels.h"

#include <cstddef>
#include <cstring>

namespace lx::test {

bool same_pixels(cairo_surface_t* a, cairo_surface_t* b) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int stride = cairo_image_surface_get_stride(a);
    const int height = cairo_image_surface_get_height(a);
    return cairo_image_surface_get_width(a) == cairo_image_surface_get_width(b) &&
           height == cairo_image_surface_get_height(b) &&
           stride == cairo_image_surface_get_stride(b) &&
           std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b),
                       std::size_t(stride) * std::size_t(height)) == 0;
}

}  // namespace lx::test
