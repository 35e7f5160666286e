/*
 * Encodes a solid red image as JPEG, checks it decodes back at the same pixel dimensions, and
 * checks that a quality far out of range still encodes.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Image.h"
#include "platform/graphics/JpegEncoder.h"

namespace lx {
namespace {

TEST(JpegEncoderTest, EncodesAPictureThatDecodesToTheSameSize) {
    auto red = Image::solid(Color::red());
    auto data = JpegEncoder::encode(*red, 90);
    ASSERT_TRUE(data);
    auto decoded = Image::from_data(*data);
    ASSERT_TRUE(decoded);
    // Only the dimensions are compared, because JPEG is lossy and the decoded colours may drift.
    EXPECT_EQ(decoded->pixel_width(), red->pixel_width());
    EXPECT_EQ(decoded->pixel_height(), red->pixel_height());
    // Qualities out of range are clamped, not refused.
    EXPECT_TRUE(JpegEncoder::encode(*red, 500));
}

}  // namespace
}  // namespace lx
