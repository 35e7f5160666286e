#include <gtest/gtest.h>

#include <cairo.h>
#include <turbojpeg.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/foundation/FileSystem.h"
#include "platform/graphics/Image.h"
#include "services/community/backend/CommunityBackendImages.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/HeldDecodeBudget.h"
#include "tests/support/ProgressiveJpeg.h"
#include "tests/support/TestFiles.h"

namespace {

class CommunityBackendImagesTest : public lx::test::AppHomeTest {
protected:
    std::string png(int width, int height) {
        const auto file = home() / "in.png";
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_surface_write_to_png(surface, file.c_str());
        cairo_surface_destroy(surface);
        return *lx::FileSystem::read_file(file, lx::test::kMaxTestFileBytes);
    }

    static lx::PixelSize jpeg_size(const std::string& jpeg) {
        tjhandle handle = tjInitDecompress();
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        tjDecompressHeader3(handle, reinterpret_cast<const unsigned char*>(jpeg.data()),
                            static_cast<unsigned long>(jpeg.size()), &width, &height, &subsampling,
                            &colourspace);
        tjDestroy(handle);
        return {width, height};
    }
    static int jpeg_side(const std::string& jpeg) {
        const auto size = jpeg_size(jpeg);
        return std::max(size.width, size.height);
    }
};

TEST_F(CommunityBackendImagesTest, UploadsAreReencodedWithinTheCaps) {
    auto encoded = CommunityBackendImages::encode(png(2000, 1000));
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->width, 2000);
    EXPECT_EQ(jpeg_side(encoded->middle), 640);
    EXPECT_EQ(jpeg_side(encoded->large), 1600);
    // A small picture is never enlarged.
    EXPECT_EQ(jpeg_side(CommunityBackendImages::encode(png(120, 80))->large), 120);

    // A header that claims more than 40 Mpx is refused before anything is decoded.
    std::string huge = png(4, 4);
    const unsigned char side[4] = {0x00, 0x00, 0x27, 0x10};  // 10000 x 10000
    huge.replace(16, 4, reinterpret_cast<const char*>(side), 4);
    huge.replace(20, 4, reinterpret_cast<const char*>(side), 4);
    EXPECT_FALSE(CommunityBackendImages::encode(huge));
    EXPECT_FALSE(
        CommunityBackendImages::encode(std::string(CommunityBackendImages::max_bytes + 1, 'x')));
    EXPECT_FALSE(CommunityBackendImages::encode("GIF89a not supported"));
    EXPECT_FALSE(CommunityBackendImages::encode(""));
}

// A post's grid crops the small copy's middle square into a tile of 94 points (188 px at
// scale 2): its short side covers the tile however long the picture, up to a cap on the long
// side; a square one stays as it always was.
TEST_F(CommunityBackendImagesTest, TheSmallCopyCoversASquareTile) {
    struct Case {
        int width, height;
        std::pair<int, int> small;
    };
    for (const Case& c : {
             Case{360, 2000, {200, 1111}},  // a long guide page (1080 x 6000 at a third)
             Case{585, 1266, {200, 433}},   // a phone's 1170 x 2532 screenshot, at half
             Case{1000, 500, {400, 200}}, Case{400, 400, {200, 200}},
             Case{135, 2500, {65, 1200}},  // longer than six to one: the long side's cap
             Case{120, 80, {120, 80}},     // never enlarged
         }) {
        const auto encoded = CommunityBackendImages::encode(png(c.width, c.height));
        ASSERT_TRUE(encoded) << c.width << "x" << c.height;
        const auto small = jpeg_size(encoded->small);
        EXPECT_EQ(std::pair(small.width, small.height), c.small) << c.width << "x" << c.height;
        EXPECT_EQ(jpeg_side(encoded->middle), std::min(640, std::max(c.width, c.height)));
    }
}

// A progressive JPEG holds its whole coefficients while it decodes: one of 40 Mpx costs 120 MB
// at 4:2:0 (240 MB in full colour) however short its file, and is refused from its header. A
// phone's 16 Mpx at 4:2:0 costs 48 MB and its pixels at half, within the budget, and is kept.
TEST_F(CommunityBackendImagesTest, ProgressiveJpegsAreRefusedForWhatTheyCostToDecode) {
    using lx::test::ProgressiveJpeg;
    EXPECT_FALSE(CommunityBackendImages::encode(
        ProgressiveJpeg{.width = 7300, .height = 5470, .luma_sampling = 2, .cut_off = true}
            .bytes()));
    const auto kept = CommunityBackendImages::encode(
        ProgressiveJpeg{.width = 4608, .height = 3456, .luma_sampling = 2}.bytes());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width, 4608);
    EXPECT_EQ(jpeg_side(kept->large), 1600);
}

// The backend decodes uploads in the app's process, beside the pictures the app shows: within
// the one budget every picture's decode shares.
TEST_F(CommunityBackendImagesTest, AnUploadDecodesWithinTheSharedPictureBudget) {
    const std::string upload = png(400, 300);
    std::optional<CommunityBackendImages::Encoded> encoded;
    EXPECT_TRUE(lx::test::waits_for_decode_budget(
        [&] { encoded = CommunityBackendImages::encode(upload); }));
    EXPECT_TRUE(encoded);
}

}  // namespace
