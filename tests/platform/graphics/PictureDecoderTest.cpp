#include "platform/graphics/PictureDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/DecodeBudget.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/JpegEncoder.h"
#include "tests/support/PictureBomb.h"
#include "tests/support/ProgressiveJpeg.h"

namespace lx {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes png(int width, int height) {
    ImageSurface surface({static_cast<double>(width), static_cast<double>(height)}, 1);
    surface.painter().fill_rect(Rect(0, 0, width, height), Color::red());
    return bytes_of(surface.image()->png_data().value_or(""));
}

Bytes jpeg(int width, int height) {
    ImageSurface surface({static_cast<double>(width), static_cast<double>(height)}, 1);
    surface.painter().fill_rect(Rect(0, 0, width, height), Color::red());
    return JpegEncoder::encode(*surface.image(), 80).value_or(Bytes{});
}

TEST(PictureDecoderTest, KeepsThePixelsThatCoverTheView) {
    struct Case {
        PixelSize whole;
        PixelSize shown;
        PixelSize kept;
    };
    const Case cases[] = {
        // Smaller than the view, or as large: kept whole, never enlarged.
        {{30, 20}, {180, 120}, {30, 20}},
        {{180, 120}, {180, 120}, {180, 120}},
        // Shrunk evenly as far as both sides still cover the view.
        {{8192, 8192}, {160, 160}, {160, 160}},
        {{8000, 2000}, {160, 160}, {640, 160}},
        {{2000, 8000}, {750, 1334}, {750, 3000}},
        // The other side rounds up, so it never falls short of the view.
        {{1000, 333}, {100, 10}, {100, 34}},
        // A side of 0 asks nothing of that side: a page as wide as the screen.
        {{8192, 8192}, {750, 0}, {750, 750}},
        {{300, 9000}, {750, 0}, {300, 9000}},
        // A picture one pixel thin keeps its pixel.
        {{60000, 1}, {80, 80}, {60000, 1}},
        {{60000, 2}, {80, 1}, {30000, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PictureDecoder::kept_size(c.whole, c.shown), c.kept)
            << c.whole.width << "x" << c.whole.height << " in " << c.shown.width << "x"
            << c.shown.height;
    }
}

// A PNG of 8192 x 8192 is 64 KB here and 256 MiB decoded; PNG has no shrinking decode, so no
// view's budget allows it, and it is refused from its header as data that is no picture is.
TEST(PictureDecoderTest, RefusesABombNoBudgetAllows) {
    const Bytes bomb = bytes_of(test::PictureBomb::png(8192, 8192));
    EXPECT_LT(bomb.size(), 200u * 1024);
    EXPECT_EQ(PictureDecoder::cost(bomb, {160, 160}), 8192LL * 8192 * 4 + 160 * 160 * 4);
    EXPECT_FALSE(PictureDecoder::decode(bomb, {160, 160}));
    EXPECT_FALSE(PictureDecoder::decode(bomb, {750, 1334}));
    // A progressive JPEG holds its whole coefficients at any shrinking: 384 MiB, cut off or not.
    const Bytes progressive =
        bytes_of(test::ProgressiveJpeg{.width = 8192, .height = 8192, .cut_off = true}.bytes());
    EXPECT_FALSE(PictureDecoder::decode(progressive, {160, 160}));
    // The largest PNG the budget takes decodes; one row more is refused.
    const Bytes largest = bytes_of(test::PictureBomb::png(2048, 4096));
    EXPECT_EQ(PictureDecoder::cost(largest, {2048, 4096}), PictureDecoder::kMaxDecodeBytes);
    EXPECT_TRUE(PictureDecoder::decode(largest, {2048, 4096}));
    EXPECT_FALSE(
        PictureDecoder::decode(bytes_of(test::PictureBomb::png(2048, 4097)), {2048, 4097}));
    // Nor is anything that is no picture a picture.
    EXPECT_FALSE(PictureDecoder::decode(bytes_of("not a picture"), {160, 160}));
    EXPECT_FALSE(PictureDecoder::cost(bytes_of("not a picture"), {160, 160}));
    // Every decode gave its bytes back.
    EXPECT_EQ(DecodeBudget::shared().in_use(), 0);
}

// A baseline JPEG shrinks while it decodes: 8192 x 8192 decodes at an eighth, 4 MiB, and is
// kept at the view's size, still 8192 x 8192 points for whoever lays it out.
TEST(PictureDecoderTest, DecodesAJpegBombShrunkToTheView) {
    const Bytes bomb = bytes_of(test::PictureBomb::jpeg(8192, 8192));
    EXPECT_EQ(PictureDecoder::cost(bomb, {160, 160}), 1024LL * 1024 * 4 + 160 * 160 * 4);
    const ImageRef thumbnail = PictureDecoder::decode(bomb, {160, 160});
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->pixel_width(), 160);
    EXPECT_EQ(thumbnail->pixel_height(), 160);
    EXPECT_EQ(static_cast<int>(thumbnail->size().width), 8192);
    EXPECT_EQ(static_cast<int>(thumbnail->size().height), 8192);

    // A screen of 750 x 1334 needs a quarter at least: 2048 x 2048 decoded, 1334 x 1334 kept.
    const ImageRef screen = PictureDecoder::decode(bomb, {750, 1334});
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->pixel_width(), 1334);
    EXPECT_EQ(static_cast<int>(screen->size().width), 8192);
}

TEST(PictureDecoderTest, KeepsASmallPictureAsItIs) {
    for (const Bytes& data : {png(30, 20), jpeg(30, 20)}) {
        const ImageRef image = PictureDecoder::decode(data, {180, 120});
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixel_width(), 30);
        EXPECT_EQ(image->pixel_height(), 20);
        EXPECT_EQ(image->scale(), 1);
    }
    // A larger one is redrawn to the view, its colours kept and its size in points its own.
    const ImageRef shrunk = PictureDecoder::decode(png(1000, 500), {100, 100});
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(shrunk->pixel_width(), 200);
    EXPECT_EQ(shrunk->pixel_height(), 100);
    EXPECT_DOUBLE_EQ(shrunk->size().width, 1000);
    EXPECT_DOUBLE_EQ(shrunk->size().height, 500);
}

}  // namespace
}  // namespace lx
