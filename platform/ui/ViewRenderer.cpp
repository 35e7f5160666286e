#include "platform/ui/ViewRenderer.h"

#include <cairo.h>

#include <cmath>

#include "platform/ui/View.h"

namespace lx {

namespace {

// Whether the view's own background covers every pixel of the surface with an opaque colour,
// which makes clearing first pointless (a window's white).
bool paints_every_pixel(const View& view, const ImageSurface& surface) {
    const Size pixels = {view.bounds().width() * surface.scale(),
                         view.bounds().height() * surface.scale()};
    return !view.is_hidden() && view.presentation_alpha() >= 1 &&
           view.presentation_background_color().a >= 1 && view.corner_radius() <= 0 &&
           pixels.width == surface.pixel_width() && pixels.height == surface.pixel_height();
}

// Clears what the painter's clip holds, unless the view covers it anyway, and paints the tree
// there.
void clear_and_paint(View& view, ImageSurface& surface) {
    Painter& painter = surface.painter();
    cairo_t* cr = painter.context();
    if (!paints_every_pixel(view, surface)) {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    painter.save();
    view.render(painter);
    painter.restore();
}

}  // namespace

void ViewRenderer::render_into(View& view, ImageSurface& surface) {
    clear_and_paint(view, surface);
    cairo_surface_flush(surface.surface());
}

Rect ViewRenderer::pixel_aligned(const Rect& rect, double scale) {
    const double x0 = std::floor(rect.min_x() * scale) / scale;
    const double y0 = std::floor(rect.min_y() * scale) / scale;
    const double x1 = std::ceil(rect.max_x() * scale) / scale;
    const double y1 = std::ceil(rect.max_y() * scale) / scale;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void ViewRenderer::render_dirty_into(View& view, ImageSurface& surface, const Rect& dirty) {
    const Rect part =
        pixel_aligned(dirty, surface.scale()).intersection(Rect({0, 0}, surface.size()));
    if (part.is_empty())
        return;
    Painter& painter = surface.painter();
    painter.save();
    // A clip on whole pixels: every pixel inside comes out as a full redraw would draw it.
    painter.clip_rect(part);
    clear_and_paint(view, surface);
    painter.restore();
    cairo_surface_flush(surface.surface());
}

ImageRef ViewRenderer::render(View& view, double scale) {
    view.layout_if_needed();
    ImageSurface surface(view.bounds().size, scale);
    render_into(view, surface);
    return surface.image();
}

bool ViewRenderer::write_png(View& view, const std::string& path, double scale) {
    view.layout_if_needed();
    ImageSurface surface(view.bounds().size, scale);
    render_into(view, surface);
    return surface.write_png(path);
}

}  // namespace lx
