#include "platform/ui/MissingPicture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/graphics/ImageSurface.h"

namespace lx {
namespace {

// The pixels of the text: darker than the box and its line.
struct Ink {
    int left = -1, right = -1, top = -1, bottom = -1;
};

Ink ink_of(const ImageSurface& surface) {
    Ink ink;
    for (int y = 0; y < surface.pixel_height(); ++y) {
        for (int x = 0; x < surface.pixel_width(); ++x) {
            if (surface.pixel(x, y).r > 0.75)
                continue;
            if (ink.left < 0 || x < ink.left)
                ink.left = x;
            ink.right = std::max(ink.right, x);
            if (ink.top < 0)
                ink.top = y;
            ink.bottom = y;
        }
    }
    return ink;
}

Ink draw_missing(Size box) {
    ImageSurface surface(box, 2);
    MissingPicture::draw(surface.painter(), Rect({0, 0}, box), "图片加载失败");
    return ink_of(surface);
}

// Whatever the box, from an avatar's to a web page's, the whole reason shows inside it: a line
// cut by the box's edges would put ink against them.
TEST(MissingPictureTest, TheReasonFitsInsideBoxesFromAnAvatarsUp) {
    for (const Size box :
         {Size{30, 30}, Size{39, 39}, Size{60, 60}, Size{120, 90}, Size{200, 150}}) {
        const Ink ink = draw_missing(box);
        SCOPED_TRACE(testing::Message() << box.width << "x" << box.height);
        ASSERT_GE(ink.left, 0) << "no text drawn";
        EXPECT_GE(ink.left, 2);
        EXPECT_LE(ink.right, static_cast<int>(box.width * 2) - 3);
        EXPECT_GE(ink.top, 2);
        EXPECT_LE(ink.bottom, static_cast<int>(box.height * 2) - 3);
    }
}

// An avatar's box takes the reason on two lines, each larger than the smallest size one line
// would need.
TEST(MissingPictureTest, ABoxTooNarrowForOneLineTakesTwo) {
    const Ink avatar = draw_missing({39, 39});
    const Ink page = draw_missing({200, 150});
    const int avatar_height = avatar.bottom - avatar.top;
    const int page_height = page.bottom - page.top;
    EXPECT_GT(avatar_height, page_height);
    EXPECT_LT(avatar.right - avatar.left, page.right - page.left);
}

}  // namespace
}  // namespace lx
