#include "platform/graphics/JpegRowDecoder.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/JpegHeader.h"
#include "tests/support/PictureWorkRecorder.h"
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

}  // namespace
}  // namespace lx
