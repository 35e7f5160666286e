#include "platform/graphics/ImageSurface.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace lx {

namespace {

cairo_surface_t* new_surface(Size size, double scale) {
    int width = int(std::ceil(std::max(0.0, size.width * scale)));
    int height = int(std::ceil(std::max(0.0, size.height * scale)));
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

cairo_t* new_context(cairo_surface_t* surface, double scale) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    return cr;
}

}  // namespace

ImageSurface::ImageSurface(Size size, double scale)
    : size_(size),
      scale_(scale > 0 ? scale : 1),
      surface_(new_surface(size, scale_)),
      cr_(new_context(surface_, scale_)),
      painter_(cr_) {}

ImageSurface::~ImageSurface() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

int ImageSurface::pixel_width() const {
    return cairo_image_surface_get_width(surface_);
}

int ImageSurface::pixel_height() const {
    return cairo_image_surface_get_height(surface_);
}

ImageRef ImageSurface::image() const {
    cairo_surface_flush(surface_);
    cairo_surface_t* copy =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixel_width(), pixel_height());
    cairo_t* cr = cairo_create(copy);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy);
    return std::make_shared<const Image>(copy, scale_);
}

bool ImageSurface::write_png(const std::string& path) const {
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

Color ImageSurface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixel_width() || y >= pixel_height())
        return Color::clear();
    cairo_surface_flush(surface_);
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    std::uint32_t argb;
    std::memcpy(&argb, row + 4 * x, sizeof argb);
    double a = ((argb >> 24) & 0xFF) / 255.0;
    if (a <= 0)
        return Color::clear();
    // Stored premultiplied by alpha.
    auto channel = [&](int shift) { return std::min(1.0, ((argb >> shift) & 0xFF) / 255.0 / a); };
    return {channel(16), channel(8), channel(0), a};
}

Color ImageSurface::color_at(Point point) const {
    return pixel(int(std::floor(point.x * scale_)), int(std::floor(point.y * scale_)));
}

}  // namespace lx
