#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/foundation/FileSystem.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/JpegEncoder.h"
#include "platform/photos/Asset.h"
#include "platform/photos/AssetsLibrary.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/ExifJpeg.h"
#include "tests/support/ProgressiveJpeg.h"

namespace lx::test {
namespace {

namespace fs = std::filesystem;

class AssetTest : public AppHomeTest {
protected:
    // A photo of the camera roll holding `data`.
    static Asset photo(const std::string& name, std::string_view data) {
        const fs::path path = AssetsLibrary::photos_dir() / name;
        EXPECT_TRUE(FileSystem::create_directories(path.parent_path()));
        EXPECT_TRUE(FileSystem::write_file_atomic(path, data));
        return Asset(path, Asset::Type::Photo, 0);
    }

    // A PNG whose header claims `width` x `height` over the pixels of a small picture: what
    // the decoder would have to allocate is all in the header.
    static std::string png_claiming(std::uint32_t width, std::uint32_t height) {
        ImageSurface surface({8, 8}, 1);
        auto png = surface.image()->png_data();
        EXPECT_TRUE(png);
        auto put = [&](int offset, std::uint32_t value) {
            for (int i = 0; i < 4; ++i)
                (*png)[offset + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
        };
        put(16, width);
        put(20, height);
        return *png;
    }

    static std::string jpeg(int width, int height) {
        ImageSurface surface({static_cast<double>(width), static_cast<double>(height)}, 1);
        surface.painter().fill_rect(Rect(0, 0, width, height), Color::red());
        auto bytes = JpegEncoder::encode(*surface.image(), 80);
        EXPECT_TRUE(bytes);
        return std::string(bytes->begin(), bytes->end());
    }

    static Color pixel_of(const Image& image, int x, int y) {
        ImageSurface surface(
            {static_cast<double>(image.pixel_width()), static_cast<double>(image.pixel_height())},
            1);
        surface.painter().draw_image(image, Rect(0, 0, image.pixel_width(), image.pixel_height()));
        return surface.pixel(x, y);
    }

    // Whether the picture shows ExifJpeg's quarters where they stand upright, each looked at
    // in its middle (JPEG blurs the edges between them).
    static ::testing::AssertionResult upright_quarters(const Image& image) {
        const int w = image.pixel_width();
        const int h = image.pixel_height();
        for (bool right : {false, true}) {
            for (bool bottom : {false, true}) {
                const Color seen =
                    pixel_of(image, right ? w * 3 / 4 : w / 4, bottom ? h * 3 / 4 : h / 4);
                const Color wanted = ExifJpeg::quarter(right, bottom);
                if (std::abs(seen.r - wanted.r) > 0.1 || std::abs(seen.g - wanted.g) > 0.1 ||
                    std::abs(seen.b - wanted.b) > 0.1)
                    return ::testing::AssertionFailure()
                           << (bottom ? "bottom " : "top ") << (right ? "right" : "left")
                           << " shows " << seen.r << "," << seen.g << "," << seen.b;
            }
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(AssetTest, APictureBombIsRefusedFromItsHeader) {
    for (auto [width, height] : {std::pair{8192u, 8192u}, {3073u, 2048u}, {60000u, 2u}}) {
        const Asset bomb = photo("bomb.png", png_claiming(width, height));
        const auto thumbnail = bomb.decode_thumbnail();
        EXPECT_TRUE(thumbnail.too_large) << width << " x " << height;
        EXPECT_FALSE(thumbnail.image);
        EXPECT_FALSE(bomb.full_screen_image());
        // A file written again is asked again.
        fs::last_write_time(bomb.path(), fs::file_time_type::clock::now());
    }
    // Within the budget, and a broken header, are not "too large".
    const Asset fits = photo("fits.png", png_claiming(3072, 2048));
    EXPECT_FALSE(fits.decode_thumbnail().too_large);
    const Asset broken = photo("broken.png", "\x89PNG\r\n\x1a\n");
    EXPECT_FALSE(broken.decode_thumbnail().too_large);
    EXPECT_FALSE(broken.decode_thumbnail().image);
}

// A progressive JPEG costs its whole coefficients at any shrinking, cut short or not: refused
// from its header as a bomb is, while one within the budget still gives its pictures.
TEST_F(AssetTest, AProgressiveJpegIsRefusedForItsCoefficients) {
    for (const ProgressiveJpeg& jpeg :
         {ProgressiveJpeg{.width = 8192, .height = 8192, .cut_off = true},
          ProgressiveJpeg{.width = 4096, .height = 3072, .luma_sampling = 2, .cut_off = true}}) {
        const Asset bomb = photo("bomb.jpg", jpeg.bytes());
        const auto thumbnail = bomb.decode_thumbnail();
        EXPECT_TRUE(thumbnail.too_large) << jpeg.width;
        EXPECT_FALSE(thumbnail.image);
        EXPECT_FALSE(bomb.full_screen_image());
        fs::last_write_time(bomb.path(), fs::file_time_type::clock::now());
    }
    const Asset fits = photo(
        "fits.jpg", ProgressiveJpeg{.width = 2048, .height = 1536, .luma_sampling = 2}.bytes());
    EXPECT_TRUE(fits.decode_thumbnail().image);
    ASSERT_TRUE(fits.full_screen_image());
    EXPECT_EQ(fits.full_screen_image()->pixel_width(), Asset::kFullScreenSide);
}

// A large JPEG shrinks while it decodes: its thumbnail and the picture a post sends come from
// no more pixels than they need, so a picture over the budget at full size still gives both.
TEST_F(AssetTest, AJpegDecodesNoLargerThanItsUseNeeds) {
    const Asset large = photo("large.jpg", jpeg(4096, 3072));
    const auto thumbnail = large.decode_thumbnail();
    ASSERT_TRUE(thumbnail.image);
    EXPECT_EQ(thumbnail.image->pixel_width(), Asset::kThumbnailSide * 2);
    auto full = large.full_screen_image();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->pixel_width(), Asset::kFullScreenSide);
    EXPECT_EQ(full->pixel_height(), 1200);

    const Asset small = photo("small.jpg", jpeg(640, 480));
    full = small.full_screen_image();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->pixel_width(), 640);
}

// A phone stores a photo as its sensor reads it and says in the Exif Orientation tag how to turn
// it: the thumbnail and the picture a post sends stand upright whichever way it was held.
TEST_F(AssetTest, APhotoStandsUprightWhateverItsExifOrientation) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
        for (bool little_endian : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "orientation " << orientation << (little_endian ? " II" : " MM"));
            const Asset held = photo(
                "held-" + std::to_string(orientation) + (little_endian ? "-ii.jpg" : "-mm.jpg"),
                ExifJpeg::photo(orientation, little_endian));
            const auto full = held.full_screen_image();
            ASSERT_TRUE(full);
            EXPECT_EQ(full->pixel_width(), ExifJpeg::kWidth);
            EXPECT_EQ(full->pixel_height(), ExifJpeg::kHeight);
            EXPECT_TRUE(upright_quarters(*full));
            // The square thumbnail is the middle of the upright picture.
            const auto thumbnail = held.thumbnail();
            ASSERT_TRUE(thumbnail);
            EXPECT_TRUE(upright_quarters(*thumbnail));
        }
    }
    // Without the tag, or with a value outside 1 to 8, a photo stands as it is stored.
    for (int orientation : {0, 9, 0x106}) {
        const Asset odd = photo("odd.jpg", ExifJpeg::with_orientation(jpeg(40, 20), orientation));
        ASSERT_TRUE(odd.full_screen_image());
        EXPECT_EQ(odd.full_screen_image()->pixel_width(), 40) << orientation;
    }
}

// The tile and the pick share one verdict from the header: a 6-Mpx progressive photo whose
// thumbnail fits the budget gives the picture a post sends too, decoded as sharp as the budget
// allows.
TEST_F(AssetTest, APhotoWhoseTileFitsTheBudgetGivesItsPictureToo) {
    const Asset six = photo(
        "six.jpg", ProgressiveJpeg{.width = 3000, .height = 2000, .luma_sampling = 2}.bytes());
    const auto thumbnail = six.decode_thumbnail();
    ASSERT_TRUE(thumbnail.image);
    EXPECT_FALSE(thumbnail.too_large);
    const auto full = six.full_screen_image();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->pixel_width(), 1500);
    EXPECT_EQ(full->pixel_height(), 1000);
}

// A picture of one pixel's height keeps its pixel when its long side shrinks to the screen's.
TEST_F(AssetTest, AThinPictureKeepsAPixelEachWay) {
    for (auto [width, height] : {std::pair{32767, 1}, {1, 32767}}) {
        ImageSurface surface({static_cast<double>(width), static_cast<double>(height)}, 1);
        const Asset thin = photo("thin.png", surface.image()->png_data().value_or(""));
        const auto full = thin.full_screen_image();
        ASSERT_TRUE(full) << width << " x " << height;
        EXPECT_EQ(full->pixel_width(), width > 1 ? Asset::kFullScreenSide : 1);
        EXPECT_EQ(full->pixel_height(), height > 1 ? Asset::kFullScreenSide : 1);
    }
}

}  // namespace
}  // namespace lx::test
