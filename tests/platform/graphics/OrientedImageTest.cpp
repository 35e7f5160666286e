/*
 * Checks that OrientedImage turns a stored picture upright for each orientation tag it is given. A
 * 3 x 2 picture with three coloured corners is wrapped in each orientation, and the test compares
 * the reported size, the upright image's pixel size and where each mark lands. pixel_of reads a
 * pixel back by drawing the image onto a fresh surface of its own pixel size. A second test holds
 * Up to handing back the stored reference, and a null image to a null result and an empty size.
 */
#include <gtest/gtest.h>

#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/OrientedImage.h"

namespace lx::test {
namespace {

// A stored picture 3 wide and 2 high, white but for three corners that tell every turn and
// flip apart: red top left, green top right, blue bottom left.
ImageRef marked() {
    // Scale 1 makes each point one pixel, so the 1 x 1 fills below land on single pixels that
    // pixel_of can address by pixel coordinates.
    ImageSurface surface({3, 2}, 1);
    surface.painter().fill_rect(Rect(0, 0, 3, 2), Color::white());
    surface.painter().fill_rect(Rect(0, 0, 1, 1), Color::red());
    surface.painter().fill_rect(Rect(2, 0, 1, 1), Color::green());
    surface.painter().fill_rect(Rect(0, 1, 1, 1), Color::blue());
    return surface.image();
}

// Redraws the image at scale 1 on a surface sized in its pixels, so surface.pixel(x, y) addresses
// the image's own pixels whatever scale the image carries.
Color pixel_of(const Image& image, int x, int y) {
    ImageSurface surface(
        {static_cast<double>(image.pixel_width()), static_cast<double>(image.pixel_height())}, 1);
    surface.painter().draw_image(image, Rect(0, 0, image.pixel_width(), image.pixel_height()));
    return surface.pixel(x, y);
}

TEST(OrientedImageTest, EveryOrientationStandsUpright) {
    struct Case {
        ImageOrientation orientation;
        int width, height;
        Point red, green, blue;  // where the marks land in the upright picture
    };
    // For Down, a half turn, red moves from (0, 0) to the opposite corner (2, 1) of the 3 x 2
    // picture; the four turned orientations swap width and height to 2 x 3.
    const Case cases[] = {
        {ImageOrientation::UpMirrored, 3, 2, {2, 0}, {0, 0}, {2, 1}},
        {ImageOrientation::Down, 3, 2, {2, 1}, {0, 1}, {2, 0}},
        {ImageOrientation::DownMirrored, 3, 2, {0, 1}, {2, 1}, {0, 0}},
        // A phone held upright: the stored rows become columns, turned clockwise.
        {ImageOrientation::Right, 2, 3, {1, 0}, {1, 2}, {0, 0}},
        {ImageOrientation::Left, 2, 3, {0, 2}, {0, 0}, {1, 2}},
        {ImageOrientation::LeftMirrored, 2, 3, {0, 0}, {0, 2}, {1, 0}},
        {ImageOrientation::RightMirrored, 2, 3, {1, 2}, {1, 0}, {0, 2}},
    };
    const ImageRef stored = marked();
    for (const auto& c : cases) {
        const OrientedImage picture{stored, c.orientation};
        // The reported size must already be the turned size, matching the pixels upright()
        // produces below.
        EXPECT_EQ(picture.size(), Size(c.width, c.height));
        const ImageRef upright = picture.upright();
        ASSERT_TRUE(upright);
        EXPECT_EQ(upright->pixel_width(), c.width);
        EXPECT_EQ(upright->pixel_height(), c.height);
        const auto at = [&](Point p) {
            return pixel_of(*upright, static_cast<int>(p.x), static_cast<int>(p.y));
        };
        // The orientation's integer value is streamed into the failure message so a mismatch names
        // its case.
        EXPECT_EQ(at(c.red), Color::red()) << static_cast<int>(c.orientation);
        EXPECT_EQ(at(c.green), Color::green()) << static_cast<int>(c.orientation);
        EXPECT_EQ(at(c.blue), Color::blue()) << static_cast<int>(c.orientation);
    }
}

TEST(OrientedImageTest, AnUprightPictureIsPassedThroughUntouched) {
    const ImageRef stored = marked();
    const OrientedImage upright{stored, ImageOrientation::Up};
    // EXPECT_EQ compares the references themselves, so Up must return the stored image, not
    // another image.
    EXPECT_EQ(upright.upright(), stored);
    const OrientedImage empty{nullptr, ImageOrientation::Right};
    EXPECT_EQ(empty.upright(), nullptr);
    EXPECT_EQ(empty.size(), Size());
}

}  // namespace
}  // namespace lx::test
