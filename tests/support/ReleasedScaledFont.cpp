/*
 * Builds a scaled font from a fresh user font face and attaches a destroy callback that sets the
 * caller's flag. It then drops its own reference, so the flag turns true only when cairo itself
 * frees the font.
 */
#include "tests/support/ReleasedScaledFont.h"

#include <cairo.h>

namespace lx::test {

void release_scaled_font(bool& freed) {
    cairo_font_face_t* face = cairo_user_font_face_create();
    cairo_matrix_t size;
    cairo_matrix_t identity;
    cairo_matrix_init_scale(&size, 32, 32);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_scaled_font_t* font = cairo_scaled_font_create(face, &size, &identity, options);
    cairo_font_options_destroy(options);
    // The scaled font holds its own reference to the face, so dropping this one does not free the
    // face.
    cairo_font_face_destroy(face);
    // Static because cairo identifies user data by the key's address, which must stay valid as
    // long as cairo may call back.
    static cairo_user_data_key_t key;
    cairo_scaled_font_set_user_data(font, &key, &freed,
                                    [](void* flag) { *static_cast<bool*>(flag) = true; });
    cairo_scaled_font_destroy(font);
}

}  // namespace lx::test
