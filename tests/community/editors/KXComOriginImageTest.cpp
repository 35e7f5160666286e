#include <gtest/gtest.h>

#include "community/editors/KXComOriginImage.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "tests/support/HeldDecodeBudget.h"
#include "tests/support/SamePixels.h"

namespace lx::test {
namespace {

// 64 x 48 pixels at scale 2, in bands of colour.
ImageRef banded() {
    ImageSurface surface({32, 24}, 2);
    for (int x = 0; x < 32; x += 4)
        surface.painter().fill_rect(Rect(x, 0, 4, 24), Color::rgb255(8 * x, 120, 255 - 8 * x));
    return surface.image();
}

// Kept encoded or kept as it is, a picture is sent as the same JPEG: only when the encoding is
// made differs.
TEST(KXComOriginImageTest, EncodedOrNotAPictureIsSentAsTheSameJpeg) {
    const auto picture = banded();
    const KXComOriginImage as_is(picture);
    const auto encoded = KXComOriginImage::compressed(picture);

    EXPECT_EQ(as_is.picture(), picture);
    EXPECT_FALSE(encoded.picture());
    for (const auto* kept : {&as_is, &encoded}) {
        EXPECT_EQ(kept->pixel_width(), 64);
        EXPECT_EQ(kept->pixel_height(), 48);
    }

    const auto sent = encoded.imageToSend();
    ASSERT_TRUE(sent);
    EXPECT_NE(sent, picture);
    EXPECT_EQ(sent->scale(), 2);
    EXPECT_EQ(sent->pixel_width(), 64);
    EXPECT_TRUE(same_pixels(*sent, *as_is.imageToSend()));
    // Each send decodes anew; copies share the encoding.
    EXPECT_NE(encoded.imageToSend(), sent);
    EXPECT_EQ(KXComOriginImage(encoded), encoded);
    EXPECT_NE(KXComOriginImage::compressed(picture), encoded);
}

// A send decodes its pictures in the app's process beside every other picture's decode: within
// the one budget, whether the picture was kept encoded or is encoded now.
TEST(KXComOriginImageTest, ASendDecodesWithinTheSharedPictureBudget) {
    const auto picture = banded();
    for (const auto& kept : {KXComOriginImage::compressed(picture), KXComOriginImage(picture)}) {
        ImageRef sent;
        EXPECT_TRUE(waits_for_decode_budget([&] { sent = kept.imageToSend(); }));
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->pixel_width(), 64);
    }
}

TEST(KXComOriginImageTest, NothingIsSentAsNothing) {
    EXPECT_FALSE(KXComOriginImage(nullptr).imageToSend());
    EXPECT_FALSE(KXComOriginImage::compressed(nullptr).imageToSend());
    EXPECT_EQ(KXComOriginImage::compressed(nullptr).pixel_width(), 0);
}

}  // namespace
}  // namespace lx::test
