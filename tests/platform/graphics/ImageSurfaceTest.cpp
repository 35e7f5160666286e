#include <gtest/gtest.h>

#include "platform/graphics/ImageSurface.h"

namespace lx {
namespace {

// A thumbnail, and the window at phone size: the window's bitmap is large enough to be mapped
// already populated, the thumbnail's comes from cairo. Both must behave the same.
const Size kSizes[] = {{40, 40}, {375, 667}};

TEST(ImageSurfaceTest, StartsClearEverywhereAndShowsWhatIsDrawn) {
    for (Size size : kSizes) {
        SCOPED_TRACE(size.width);
        ImageSurface surface(size, 2);
        const int right = surface.pixel_width() - 1;
        const int bottom = surface.pixel_height() - 1;
        for (auto [x, y] : {std::pair{0, 0}, {right, 0}, {0, bottom}, {right, bottom}})
            EXPECT_TRUE(surface.pixel(x, y).is_clear());

        surface.painter().fill_rect({0, 0, size.width, size.height}, Color::red());
        EXPECT_EQ(surface.pixel(right, bottom), Color::red());
    }
}

TEST(ImageSurfaceTest, ItsImageOutlivesTheSurface) {
    for (Size size : kSizes) {
        SCOPED_TRACE(size.width);
        ImageRef image;
        {
            ImageSurface surface(size, 2);
            surface.painter().fill_rect({0, 0, size.width, size.height}, Color::blue());
            image = surface.image();
        }
        ImageSurface copy(size, 2);
        copy.painter().draw_image(*image, {0, 0, size.width, size.height});
        EXPECT_EQ(copy.color_at({size.width - 1, size.height - 1}), Color::blue());
    }
}

}  // namespace
}  // namespace lx
