/*
 * Renders a navigation bar into an image surface three times: with no background image, with a
 * two-colour tile, and after the tile is cleared again. It checks that the tile repeats
 * horizontally and that the background colour comes back.
 */
#include "platform/ui/NavigationBar.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "platform/ui/ViewRenderer.h"

namespace lx::test {
namespace {

// Compares only r, g and b, ignoring alpha, within 0.05 each, so small rounding in rendered pixels
// still counts as a match.
bool near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.05 && std::abs(a.g - b.g) < 0.05 && std::abs(a.b - b.b) < 0.05;
}

TEST(NavigationBarTest, ABackgroundPictureRepeatsAcrossTheWholeBar) {
    // A tile of 4 x 10 points at two pixels a point: red on the left, blue on the right.
    ImageSurface tile({4, 10}, 2);
    tile.painter().fill_rect({0, 0, 2, 10}, Color::red());
    tile.painter().fill_rect({2, 0, 2, 10}, Color::blue());
    auto bar = View::make<NavigationBar>(Rect(0, 0, 22, 10));
    EXPECT_FALSE(bar->background_image());
    ImageSurface shown({22, 10}, 1);
    ViewRenderer::render_into(*bar, shown);
    // The shown surface is 1 pixel per point, so the 8-pixel tile is drawn 4 pixels wide: red at x
    // 0 to 1, blue at x 2 to 3.
    EXPECT_TRUE(near(shown.pixel(1, 4), bar->background_color()));

    bar->set_background_image(tile.image());
    ViewRenderer::render_into(*bar, shown);
    // Samples x = 1, 5, 9, 13, 17, 21 for red and x + 2 for blue. At x 21 the blue check is
    // skipped because 23 is outside the 22-pixel bar.
    for (int x = 1; x < 22; x += 4) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(near(shown.pixel(x, 4), Color::red()));
        if (x + 2 < 22) {
            EXPECT_TRUE(near(shown.pixel(x + 2, 4), Color::blue()));
        }
    }
    // Row 0 is red too, so the tile is drawn from the top edge.
    EXPECT_TRUE(near(shown.pixel(1, 0), Color::red()));

    bar->set_background_image(nullptr);
    ViewRenderer::render_into(*bar, shown);
    EXPECT_TRUE(near(shown.pixel(1, 4), bar->background_color()));
}

}  // namespace
}  // namespace lx::test
