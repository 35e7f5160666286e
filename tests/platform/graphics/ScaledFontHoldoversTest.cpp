#include <gtest/gtest.h>

#include <cairo.h>

#include "platform/graphics/ScaledFontHoldovers.h"

namespace lx {
namespace {

// Releases a scaled font of a face of the test's own, as a drawing releases its font; `freed`
// (which outlives any test, as cairo frees the font whenever it is pushed out) turns true when
// cairo frees it, and with it every glyph it drew.
void release_font(bool& freed) {
    cairo_font_face_t* face = cairo_user_font_face_create();
    cairo_matrix_t size;
    cairo_matrix_t identity;
    cairo_matrix_init_scale(&size, 32, 32);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_scaled_font_t* font = cairo_scaled_font_create(face, &size, &identity, options);
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(face);
    static cairo_user_data_key_t key;
    cairo_scaled_font_set_user_data(font, &key, &freed,
                                    [](void* flag) { *static_cast<bool*>(flag) = true; });
    cairo_scaled_font_destroy(font);
}

// A released font stays among cairo's holdovers; as many pushes as cairo keeps holdovers push
// it out, one fewer does not, however many holdovers there were before.
TEST(ScaledFontHoldoversTest, AsManyPushesAsHoldoversFreeAFontReleasedBefore) {
    static bool freed[3] = {};
    for (bool& font : freed) {
        release_font(font);
        EXPECT_FALSE(font);
        ScaledFontHoldovers::push_out(ScaledFontHoldovers::kCount - 1);
        EXPECT_FALSE(font);
        ScaledFontHoldovers::push_out(1);
        EXPECT_TRUE(font);
    }
}

}  // namespace
}  // namespace lx
