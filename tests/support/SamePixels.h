#pragma once

#include <cairo.h>

namespace lx::test {

// Whether two image surfaces are the same size and hold the same bytes.
bool same_pixels(cairo_surface_t* a, cairo_surface_t* b);

// The same for anything drawn into one (an Image, an ImageSurface).
template <typename Picture>
bool same_pixels(const Picture& a, const Picture& b) {
    return same_pixels(a.surface(), b.surface());
}

}  // namespace lx::test
