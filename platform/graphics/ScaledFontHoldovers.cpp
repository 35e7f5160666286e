#include "platform/graphics/ScaledFontHoldovers.h"

#include <cairo.h>

namespace lx {

void ScaledFontHoldovers::push_out(std::size_t count) {
    // A user font with no callbacks: its scaled fonts cost a few hundred bytes and draw nothing.
    // Kept for the process, as cairo keeps its last scaled fonts.
    static cairo_font_face_t* const empty = cairo_user_font_face_create();
    // Each push a size none of the holdovers has: a size made again would be taken back out of
    // the list rather than push one out. The sizes come round after twice the list, by which
    // time the font of that size has long been pushed out.
    static std::size_t next = 0;
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    for (std::size_t i = 0; i < count; ++i) {
        const double size = 1 + static_cast<double>(next++ % (2 * kCount));
        cairo_matrix_t matrix;
        cairo_matrix_init_scale(&matrix, size, size);
        cairo_scaled_font_destroy(cairo_scaled_font_create(empty, &matrix, &identity, options));
    }
    cairo_font_options_destroy(options);
}

}  // namespace lx
