#include "platform/graphics/JpegRowDecoder.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/DecodeMappings.h"
#include "platform/graphics/JpegHeader.h"
#include "tests/support/PictureWorkRecorder.h"
#include "tests/support/SamePixels.h"
#include "tests/support/TestPhotos.h"

namespace lx {
namespace {

using Bytes = std::vector<std::uint8_t>;

// libjpeg shrinks a picture in its inverse DCT by eighths, so that a picture kept small costs a
// small decode: it decodes at the fewest eighths that still cover what is kept (each side
// rounded up, as libjpeg rounds), and the rows are folded from there.
TEST(JpegRowDecoderTest, DecodesAtTheFewestEighthsThatCoverWhatIsKept) {
    struct Case {
        PixelSize whole;
        PixelSize kept;
        PixelSize decoded;
    };
    const Case cases[] = {
        {{800, 400}, {100, 50}, {100, 50}},
        {{800, 400}, {101, 50}, {200, 100}},
        {{800, 400}, {1, 51}, {200, 100}},
        {{800, 400}, {300, 150}, {300, 150}},
        {{800, 400}, {301, 1}, {400, 200}},
        {{800, 400}, {500, 250}, {500, 250}},
        {{800, 400}, {600, 300}, {600, 300}},
        {{800, 400}, {700, 350}, {700, 350}},
        {{800, 400}, {701, 350}, {800, 400}},
        {{800, 400}, {800, 400}, {800, 400}},
        {{801, 401}, {101, 51}, {101, 51}},
        {{801, 401}, {102, 51}, {201, 101}},
        // A long picture in a column of 188 pixels.
        {{1080, 2000}, {188, 349}, {270, 500}},
    };
    Bytes data;
    PixelSize encoded;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.whole.width << "x" << c.whole.height << " kept at "
                                        << c.kept.width << "x" << c.kept.height);
        EXPECT_EQ(JpegRowDecoder::decoded_size(c.whole, c.kept), c.decoded);
        if (encoded != c.whole) {
            const std::string file = test::TestPhotos::jpeg(
                *test::TestPhotos::quarters(c.whole.width, c.whole.height), TJSAMP_420, false);
            data.assign(file.begin(), file.end());
            encoded = c.whole;
        }
        const auto header = JpegHeader::read(data);
        ASSERT_TRUE(header);
        test::PictureWorkRecorder::reset();
        const ImageRef picture = JpegRowDecoder::decode(data, *header, c.kept);
        ASSERT_TRUE(picture);
        EXPECT_EQ((PixelSize{picture->pixel_width(), picture->pixel_height()}), c.kept);
        EXPECT_EQ(test::PictureWorkRecorder::last_jpeg_decode_size(), c.decoded);
    }
}

// A progressive JPEG of noise at 4:4:4: nearly every coefficient of every block set.
Bytes progressive_noise(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    std::mt19937 random(7);
    for (unsigned char& sample : pixels)
        sample = static_cast<unsigned char>(random());
    tjhandle encoder = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int status = tjCompress2(encoder, pixels.data(), width, 0, height, TJPF_RGB, &out, &size,
                                   TJSAMP_444, 95, TJFLAG_PROGRESSIVE);
    Bytes file = status == 0 ? Bytes(out, out + size) : Bytes();
    tjFree(out);
    tjDestroy(encoder);
    return file;
}

ImageRef decoded(const Bytes& data) {
    const auto header = JpegHeader::read(data);
    return header ? JpegRowDecoder::decode(data, *header, header->size()) : nullptr;
}

// Within a burst of decodes a progressive photo's coefficients land on the pages the one
// before it left, which must not show through: libjpeg adds each scan to what the scans before
// it left, and skips the coefficients that stay zero. The pages go back when the burst ends.
TEST(JpegRowDecoderTest, ProgressiveDecodesInABurstStartFromZeroOnTheSamePages) {
    const Bytes noise = progressive_noise(640, 480);
    const std::string file =
        test::TestPhotos::jpeg(*test::TestPhotos::quarters(320, 240), TJSAMP_420, true);
    const Bytes quarters(file.begin(), file.end());
    DecodeMappings& mappings = DecodeMappings::shared();
    const ImageRef alone = decoded(quarters);
    ASSERT_TRUE(alone);
    EXPECT_EQ(mappings.mapped_bytes(), 0u);
    {
        const auto burst = mappings.start_burst();
        ASSERT_TRUE(decoded(noise));
        // 80 x 60 blocks of three components.
        const std::size_t kept = mappings.kept_bytes();
        EXPECT_GE(kept, 80u * 60 * 3 * 128);
        const ImageRef after_noise = decoded(quarters);
        ASSERT_TRUE(after_noise);
        EXPECT_TRUE(test::same_pixels(*after_noise, *alone));
        EXPECT_LT(mappings.mapped_bytes(), kept);
    }
    EXPECT_EQ(mappings.mapped_bytes(), 0u);
}

}  // namespace
}  // namespace lx
