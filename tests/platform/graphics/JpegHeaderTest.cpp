#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdint>
#include <string>

#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/JpegEncoder.h"
#include "platform/graphics/JpegHeader.h"
#include "tests/support/ProgressiveJpeg.h"
#include "tests/support/TestPhotos.h"

namespace lx {
namespace {

using test::ProgressiveJpeg;

std::optional<JpegHeader> read(const std::string& data) {
    return JpegHeader::read(
        std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

TEST(JpegHeaderTest, CountsTheCoefficientsLibjpegHoldsWhole) {
    struct Case {
        ProgressiveJpeg jpeg;
        std::int64_t bytes;
    };
    // libjpeg rounds each component's blocks up to whole groups of its sampling: 17 x 17 at
    // 4:2:0 is 4 x 4 luma blocks and 2 x 2 of each colour, 24 blocks of 128 bytes.
    for (const Case& c :
         {Case{{.width = 8192, .height = 8192}, 384LL << 20},
          Case{{.width = 8192, .height = 8192, .luma_sampling = 2}, 192LL << 20},
          Case{{.width = 17, .height = 17, .luma_sampling = 2}, 24 * 128},
          Case{{.width = 65535, .height = 65535, .cut_off = true}, 3LL * 8192 * 8192 * 128}}) {
        const auto header = read(c.jpeg.bytes());
        ASSERT_TRUE(header) << c.jpeg.width;
        EXPECT_EQ(header->size(), (PixelSize{c.jpeg.width, c.jpeg.height}));
        EXPECT_TRUE(header->progressive());
        EXPECT_EQ(header->coefficient_bytes(), c.bytes) << c.jpeg.width;
    }

    // A sequential file whose first scan holds every component decodes a row at a time.
    ImageSurface surface({40, 30}, 1);
    const auto sequential = JpegEncoder::encode(*surface.image(), 80);
    ASSERT_TRUE(sequential);
    const auto header = JpegHeader::read(*sequential);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->size(), (PixelSize{40, 30}));
    EXPECT_FALSE(header->keeps_all_coefficients());
    EXPECT_EQ(header->coefficient_bytes(), 0);
}

TEST(JpegHeaderTest, BrokenHeadersReadAsNothing) {
    const std::string whole = ProgressiveJpeg{}.bytes();
    const std::size_t frame = whole.find("\xFF\xC2");
    std::string zero_width = whole;
    zero_width[frame + 7] = zero_width[frame + 8] = 0;
    std::string bad_sampling = whole;
    bad_sampling[frame + 11] = 0x51;
    for (const std::string& data : {std::string(), std::string("\xFF\xD8", 2), whole.substr(1),
                                    whole.substr(0, frame + 6), zero_width, bad_sampling})
        EXPECT_FALSE(read(data)) << data.size();
    // Cut off after the frame, before its first scan: nothing says it decodes a row at a time.
    const auto unscanned = read(whole.substr(0, whole.find("\xFF\xDA")));
    ASSERT_TRUE(unscanned);
    EXPECT_TRUE(unscanned->keeps_all_coefficients());
}

// Each scan is a pass over the blocks of its components: libjpeg's own progression passes six
// times over the brightness and four over each colour; a file of many scans passes as often.
TEST(JpegHeaderTest, CountsThePassesOverTheBlocks) {
    const ImageRef picture = test::TestPhotos::quarters(64, 64);
    struct Case {
        std::string data;
        std::int64_t blocks;
        std::int64_t passes;
    };
    for (const Case& c : {
             Case{test::TestPhotos::jpeg(*picture, TJSAMP_444, false), 3 * 64, 3 * 64},
             Case{test::TestPhotos::jpeg(*picture, TJSAMP_444, true), 3 * 64, 14 * 64},
             Case{test::TestPhotos::jpeg(*picture, TJSAMP_420, true), 96, 6 * 64 + 8 * 16},
             Case{ProgressiveJpeg{.width = 64, .height = 64, .scans = 700}.bytes(), 3 * 64,
                  700 * 3 * 64},
         }) {
        const auto header = read(c.data);
        ASSERT_TRUE(header);
        const std::span data(reinterpret_cast<const std::uint8_t*>(c.data.data()), c.data.size());
        EXPECT_EQ(header->blocks(), c.blocks);
        EXPECT_EQ(header->block_passes(data), c.passes);
    }
}

// What libjpeg refuses or warns about in a progression is no picture: a coefficient refined
// before it is first sent, a scan of a component the frame lacks.
TEST(JpegHeaderTest, AProgressionOutOfOrderHasNoPasses) {
    const std::string whole = ProgressiveJpeg{.width = 64, .height = 64}.bytes();
    const std::size_t scan = whole.find("\xFF\xDA");
    std::string refined_first = whole;
    refined_first[scan + 4 + 9] = 0x10;
    std::string unknown_component = whole;
    unknown_component[scan + 4 + 1] = 9;
    for (const std::string& data : {refined_first, unknown_component}) {
        const auto header = read(data);
        ASSERT_TRUE(header);
        EXPECT_FALSE(header->block_passes(
            std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size())));
    }
}

}  // namespace
}  // namespace lx
