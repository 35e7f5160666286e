/*
 * Renders the view into one surface and draws the missing-picture box with the text into another
 * of equal size and scale, then compares them pixel for pixel.
 */
#include "tests/support/MissingPictureLook.h"

#include "platform/graphics/ImageSurface.h"
#include "platform/ui/MissingPicture.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/SamePixels.h"

namespace lx::test {

bool shows_missing_picture(View& view, std::string_view text) {
    const Size size = view.bounds().size;
    ImageSurface drawn(size, 2);
    ViewRenderer::render_into(view, drawn);
    ImageSurface box(size, 2);
    MissingPicture::draw(box.painter(), Rect({0, 0}, size), text);
    return same_pixels(drawn, box);
}

}  // namespace lx::test
