#include "platform/ui/ViewRenderer.h"

#include <cairo.h>

#include "platform/ui/View.h"

namespace lx {

void ViewRenderer::render_into(View& view, ImageSurface& surface) {
    Painter& painter = surface.painter();
    cairo_t* cr = painter.context();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    painter.save();
    view.render(painter);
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
