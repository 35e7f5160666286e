#include "platform/graphics/NineSlice.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include "platform/graphics/Image.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "tests/support/SamePixels.h"

namespace lx {
namespace {

// A speech bubble as the chat draws one: 50 x 40 points at two pixels a point, a rounded body
// with a border and a tail on the left, stretched between caps of 30, 20, 5 and 20 points.
ImageRef bubble() {
    ImageSurface surface({50, 40}, 2);
    Painter& p = surface.painter();
    const Rect body(6.5, 0.5, 43, 39);
    p.fill_rounded_rect(body, 4.5, Color::white());
    p.stroke_rounded_rect(body, 4.5, Color::rgb255(222, 224, 230), 1);
    p.fill_rect({0.5, 12, 6, 10}, Color::rgb255(222, 224, 230));
    return surface.image()->stretchable({30, 20, 5, 20});
}

// The bubble stretched the general way, each part filtered into its place.
ImageRef filtered(const Image& picture, int width, int height) {
    ImageSurface surface({width / 2.0, height / 2.0}, 2);
    surface.painter().draw_nine_slice(picture, {0, 0, width / 2.0, height / 2.0}, 1);
    return surface.image();
}

ImageRef copied(const Image& picture, int width, int height) {
    cairo_surface_t* copy = NineSlice::copy_pixels(picture, width, height, 2);
    return copy ? std::make_shared<const Image>(copy, 1) : nullptr;
}

TEST(NineSliceTest, CopyingABubblesPixelsGivesWhatFilteringGives) {
    const ImageRef picture = bubble();
    // Its own size, taller and wider (a long message), an odd pixel more each way.
    const int sizes[][2] = {{100, 80}, {530, 156}, {101, 81}, {240, 96}};
    for (const auto& size : sizes) {
        const ImageRef copy = copied(*picture, size[0], size[1]);
        ASSERT_TRUE(copy) << size[0] << "x" << size[1];
        EXPECT_TRUE(test::same_pixels(*copy, *filtered(*picture, size[0], size[1])))
            << size[0] << "x" << size[1];
    }
}

TEST(NineSliceTest, PartsThatNeedFilteringAreNotCopied) {
    // Stripes between the caps change along the stretch.
    ImageSurface striped({50, 40}, 2);
    for (int i = 0; i < 10; ++i)
        striped.painter().fill_rect({i * 5.0, 0, 2.5, 40}, Color::rgb255(204, 84, 40));
    EXPECT_FALSE(copied(*striped.image()->stretchable({30, 20, 5, 20}), 300, 100));
    // Too narrow for both side caps: they shrink onto half pixels.
    EXPECT_FALSE(copied(*bubble(), 61, 100));
}

TEST(NineSliceTest, PartsCoverTheRectWithCapsKeptInPoints) {
    const auto parts = NineSlice::parts(*bubble(), {10, 20, 265, 78});
    // Top-left cap: 20 x 30 points from 40 x 60 pixels; the middle stretches.
    EXPECT_EQ(parts[0].source_pixels, Rect(0, 0, 40, 60));
    EXPECT_EQ(parts[0].destination, Rect(10, 20, 20, 30));
    EXPECT_EQ(parts[4].source_pixels, Rect(40, 60, 20, 10));
    EXPECT_EQ(parts[4].destination, Rect(30, 50, 225, 43));
    EXPECT_EQ(parts[8].destination, Rect(255, 93, 20, 5));
}

}  // namespace
}  // namespace lx
