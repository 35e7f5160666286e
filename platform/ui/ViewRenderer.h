#pragma once

#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageSurface.h"

namespace lx {

class View;

// Draws a whole view tree offscreen: lays it out, then paints it with its top-left corner at
// the surface's origin (its frame origin is ignored), at a scale of 1 or 2 device pixels per
// point. Hosts redraw a window into their surface; tests and screenshots take an image or PNG.
class ViewRenderer {
public:
    // Clears the surface to transparent (unless the view's opaque background covers it) and
    // paints the tree into it.
    static void render_into(View& view, ImageSurface& surface);
    // Paints only the part of the surface under `dirty` (in the view's coordinates, widened to
    // whole pixels) again, leaving the rest as the last frame drew it. The view must already be
    // laid out, since layout may mark more of it.
    static void render_dirty_into(View& view, ImageSurface& surface, const Rect& dirty);
    // The dirty rect widened to whole device pixels, in points.
    static Rect pixel_aligned(const Rect& rect, double scale);
    // A new image of the view's size.
    static ImageRef render(View& view, double scale = 2);
    // False when the file cannot be written.
    static bool write_png(View& view, const std::string& path, double scale = 2);
};

}  // namespace lx
