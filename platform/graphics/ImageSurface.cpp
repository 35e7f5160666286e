/*
 * Makes an offscreen ARGB32 bitmap whose context is scaled so the painter draws in points. A large
 * bitmap lives in an anonymous mapping populated up front, which the surface's user data unmaps
 * when cairo destroys the surface; a smaller one, or one whose mapping fails, comes from cairo.
 * Every read flushes pending drawing first and counts as a use by the calling thread.
 */
#include "platform/graphics/ImageSurface.h"

#include <cairo.h>
#include <sys/mman.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace lx {

namespace {

// A window-sized bitmap is a thousand pages. Touching them one by one as the first frame is
// drawn costs a page fault each; mapping them already populated costs one call.
constexpr std::size_t kPopulatedFrom = 256 * 1024;

// Address and length together, as munmap needs them; owned by the surface's user data.
struct PopulatedPixels {
    void* data;
    std::size_t bytes;
};

const cairo_user_data_key_t populated_pixels_key{};

// Called by cairo as the surface goes, or directly when attaching the mapping fails.
void unmap_populated_pixels(void* mapping) {
    auto* owned = static_cast<PopulatedPixels*>(mapping);
    munmap(owned->data, owned->bytes);
    delete owned;
}

// Zeroed like cairo's own bitmap, so the surface starts fully transparent all the same.
cairo_surface_t* new_populated_surface(int width, int height) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    const std::size_t bytes = std::size_t(stride) * std::size_t(height);
    // A zero or overlong width gives a stride of zero or less. For example, 100x100 pixels make
    // 40000 bytes, below the threshold, while 540x960 make 2073600 bytes and are mapped.
    if (stride <= 0 || bytes < kPopulatedFrom)
        return nullptr;
    void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (data == MAP_FAILED)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(data), CAIRO_FORMAT_ARGB32, width, height, stride);
    auto* mapping = new PopulatedPixels{data, bytes};
    // On failure the surface is destroyed before the pages are unmapped, so it never points at
    // freed memory.
    if (cairo_surface_set_user_data(surface, &populated_pixels_key, mapping,
                                    unmap_populated_pixels) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        unmap_populated_pixels(mapping);
        return nullptr;
    }
    return surface;
}

cairo_surface_t* new_surface(Size size, double scale) {
    // For example, 100.3 points at scale 2 give 200.6, rounded up to 201 pixels; negative sizes
    // become 0.
    int width = int(std::ceil(std::max(0.0, size.width * scale)));
    int height = int(std::ceil(std::max(0.0, size.height * scale)));
    if (cairo_surface_t* populated = new_populated_surface(width, height))
        return populated;
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

cairo_t* new_context(cairo_surface_t* surface, double scale) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    return cr;
}

}  // namespace

// scale_ is set before surface_ and cr_, which read it, because members initialise in declaration
// order.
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
    owner_.use();
    cairo_surface_flush(surface_);
    cairo_surface_t* copy =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixel_width(), pixel_height());
    cairo_t* cr = cairo_create(copy);
    // SOURCE replaces the copy's pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy);
    return std::make_shared<const Image>(copy, scale_);
}

bool ImageSurface::write_png(const std::string& path) const {
    owner_.use();
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

Color ImageSurface::pixel(int x, int y) const {
    // Checked before the use is noted, so reads outside the bitmap claim no ownership.
    if (x < 0 || y < 0 || x >= pixel_width() || y >= pixel_height())
        return Color::clear();
    owner_.use();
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
    // For example, (10.7, 3.2) at scale 2 reads pixel (21, 6).
    return pixel(int(std::floor(point.x * scale_)), int(std::floor(point.y * scale_)));
}

}  // namespace lx
