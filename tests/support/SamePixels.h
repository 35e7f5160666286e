#pragma once

#include <cairo.h>

namespace lx {
class ImageSurface;
}

namespace lx::test {

// Whether two image surfaces are the same size and hold the same bytes.
bool same_pixels(cairo_surface_t* a, cairo_surface_t* b);

// The same for anything drawn into one (an Image, an ImageSurface).
template <typename Picture>
bool same_pixels(const Picture& a, const Picture& b) {
    return same_pixels(a.surface(), b.surface());
}

// The largest difference of any channel of any pixel, as stored (premultiplied by alpha): the
// colour of a pixel a level away from transparent is not seen, and one level of its alpha
// turns it from black to any colour. The surfaces are the same size.
int max_difference(const ImageSurface& a, const ImageSurface& b);

}  // namespace lx::test
