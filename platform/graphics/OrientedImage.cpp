/*
 * Works out how a camera bitmap stands upright and redraws it that way. is_quarter_turn picks the
 * four orientations whose shown width is the stored height, and both size and upright rely on it
 * to swap width and height. upright makes an ARGB32 surface of the shown pixel size and paints the
 * stored surface onto it through a Cairo transform: a quarter or half turn placed by a translate,
 * with a left-to-right flip applied first for the mirrored kinds.
 */
#include "platform/graphics/OrientedImage.h"

#include <cairo.h>

#include <numbers>

namespace lx {

bool OrientedImage::is_quarter_turn() const {
    switch (orientation) {
        case ImageOrientation::Left:
        case ImageOrientation::LeftMirrored:
        case ImageOrientation::Right:
        case ImageOrientation::RightMirrored:
            return true;
        default:
            return false;
    }
}

Size OrientedImage::size() const {
    if (!image)
        return {};
    const Size stored = image->size();
    // A stored 40x30 picture with Right shows as 30x40.
    return is_quarter_turn() ? Size{stored.height, stored.width} : stored;
}

ImageRef OrientedImage::upright() const {
    if (!image || orientation == ImageOrientation::Up || !image->surface())
        return image;
    const int stored_w = image->pixel_width();
    const int stored_h = image->pixel_height();
    // The shown size in pixels; the drawing runs in pixels, the scale goes with the result.
    const double w = is_quarter_turn() ? stored_h : stored_w;
    const double h = is_quarter_turn() ? stored_w : stored_h;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
    cairo_t* cr = cairo_create(surface);
    // Cairo's y runs down, so a positive angle turns clockwise.
    switch (orientation) {
        case ImageOrientation::Down:
        case ImageOrientation::DownMirrored:
            // Half turn: stored (x, y) lands at (w - x, h - y).
            cairo_translate(cr, w, h);
            cairo_rotate(cr, std::numbers::pi);
            break;
        case ImageOrientation::Right:
        case ImageOrientation::RightMirrored:
            // Stored (x, y) lands at (w - y, x), so the stored top-left corner ends up top right:
            // for a stored 4x3 picture, at (3, 0).
            cairo_translate(cr, w, 0);
            cairo_rotate(cr, std::numbers::pi / 2);
            break;
        case ImageOrientation::Left:
        case ImageOrientation::LeftMirrored:
            // Stored (x, y) lands at (y, h - x), so the stored top-left corner ends up bottom
            // left.
            cairo_translate(cr, 0, h);
            cairo_rotate(cr, -std::numbers::pi / 2);
            break;
        default:
            break;
    }
    // The mirrored kinds: the stored picture flipped left to right before it turns (the calls
    // above apply last).
    switch (orientation) {
        case ImageOrientation::UpMirrored:
        case ImageOrientation::DownMirrored:
        case ImageOrientation::LeftMirrored:
        case ImageOrientation::RightMirrored:
            cairo_translate(cr, stored_w, 0);
            cairo_scale(cr, -1, 1);
            break;
        default:
            break;
    }
    cairo_set_source_surface(cr, image->surface(), 0, 0);
    // SOURCE replaces the target's pixels with the source's, alpha included, instead of blending
    // over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    // A surface in an error state, such as one that could not be allocated, is destroyed and
    // nothing is returned.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::make_shared<const Image>(surface, image->scale());
}

}  // namespace lx
