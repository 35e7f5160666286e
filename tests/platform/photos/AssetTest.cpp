#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/FileSystem.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/JpegEncoder.h"
#include "platform/photos/Asset.h"
#include "platform/photos/AssetsLibrary.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/ExifJpeg.h"
#include "tests/support/ProgressiveJpeg.h"
#include "tests/support/TestPhotos.h"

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

    // Whether the colour is the one wanted, within what JPEG's rounding changes.
    static bool about(const Color& seen, const Color& wanted) {
        return std::abs(seen.r - wanted.r) <= 0.02 && std::abs(seen.g - wanted.g) <= 0.02 &&
               std::abs(seen.b - wanted.b) <= 0.02 && std::abs(seen.a - wanted.a) <= 0.02;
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
    for (auto [width, height] : {std::pair{8192u, 8192u}, {46341u, 46341u}, {1u, 100'000'000u}}) {
        const Asset bomb = photo("bomb.png", png_claiming(width, height));
        const auto thumbnail = bomb.decode_thumbnail();
        EXPECT_TRUE(thumbnail.too_large) << width << " x " << height;
        EXPECT_FALSE(thumbnail.image);
        EXPECT_FALSE(bomb.full_screen_image());
        // A file written again is asked again.
        fs::last_write_time(bomb.path(), fs::file_time_type::clock::now());
    }
    // Within the budget, and a broken header, are not "too large".
    const Asset fits = photo("fits.png", png_claiming(4032, 3024));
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
          ProgressiveJpeg{.width = 6000, .height = 4000, .luma_sampling = 2, .cut_off = true}}) {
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
// thumbnail fits the budget gives the picture a post sends too, as large as a baseline photo
// of its size gives.
TEST_F(AssetTest, APhotoWhoseTileFitsTheBudgetGivesItsPictureToo) {
    const Asset six = photo(
        "six.jpg", ProgressiveJpeg{.width = 3000, .height = 2000, .luma_sampling = 2}.bytes());
    const auto thumbnail = six.decode_thumbnail();
    ASSERT_TRUE(thumbnail.image);
    EXPECT_FALSE(thumbnail.too_large);
    const auto full = six.full_screen_image();
    ASSERT_TRUE(full);
    // Decoded at five eighths (1875 x 1250) and shrunk, as a baseline photo of 3000 x 2000 is.
    EXPECT_EQ(full->pixel_width(), Asset::kFullScreenSide);
    EXPECT_EQ(full->pixel_height(), 1066);
}

// Every ordinary photo (a phone's progressive photo, a 4:4:4 one, a camera's progressive 4:2:2
// one, a PNG, a screenshot, a long guide picture, a CMYK JPEG, a portrait photo turned by its
// Exif tag) can be picked and posted: its tile shows, and the picture a post sends is its upright
// picture at full-screen size.
TEST_F(AssetTest, EveryOrdinaryPhotoCanBePickedAndPosted) {
    for (const auto& ordinary : TestPhotos::ordinary()) {
        SCOPED_TRACE(ordinary.name);
        const Asset asset = photo("ordinary.photo", ordinary.bytes);
        const auto thumbnail = asset.decode_thumbnail();
        ASSERT_TRUE(thumbnail.image);
        EXPECT_FALSE(thumbnail.too_large);
        const auto sent = asset.full_screen_image();
        ASSERT_TRUE(sent);
        const int longer = std::max(ordinary.upright.width, ordinary.upright.height);
        const bool across = ordinary.upright.width >= ordinary.upright.height;
        EXPECT_EQ(across ? sent->pixel_width() : sent->pixel_height(),
                  std::min(longer, Asset::kFullScreenSide));
        EXPECT_EQ(sent->pixel_width() > sent->pixel_height(), across);
        EXPECT_TRUE(upright_quarters(*sent));
        fs::remove(asset.path());
    }
}

// Several pictures near the budget asked for at once (two editors, or an editor and the crop
// screen): their decodes share the one decode budget, each waiting for room, and each still
// gives its picture at full size.
TEST_F(AssetTest, PicturesNearTheBudgetAskedForAtOnceAllCome) {
    const std::string near =
        ProgressiveJpeg{.width = 2800, .height = 2800, .luma_sampling = 2}.bytes();
    std::vector<Asset> assets;
    for (int i = 0; i < 4; ++i)
        assets.push_back(photo("near" + std::to_string(i) + ".jpg", near));
    std::vector<ImageRef> pictures(assets.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < assets.size(); ++i)
        threads.emplace_back([&, i] { pictures[i] = assets[i].full_screen_image(); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& picture : pictures) {
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixel_width(), Asset::kFullScreenSide);
        EXPECT_EQ(picture->pixel_height(), Asset::kFullScreenSide);
    }
}

// A picture as long as a picture may be (Cairo's 32767 pixels) shows in its tile and, one
// pixel thin, keeps its pixel when its long side shrinks to the screen's, PNG or JPEG.
TEST_F(AssetTest, ALongThinPictureShowsInItsTileAndKeepsAPixelEachWay) {
    for (auto [width, height] : {std::pair{32767, 1}, {1, 32767}}) {
        ImageSurface surface({static_cast<double>(width), static_cast<double>(height)}, 1);
        surface.painter().fill_rect(Rect(0, 0, width, height), Color::blue());
        const auto jpeg = JpegEncoder::encode(*surface.image(), 90);
        ASSERT_TRUE(jpeg);
        for (const auto& [name, bytes] : {std::pair<std::string, std::string>{
                                              "thin.png", surface.image()->png_data().value_or("")},
                                          {"thin.jpg", std::string(jpeg->begin(), jpeg->end())}}) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + " " + name);
            const Asset thin = photo(std::to_string(width) + name, bytes);
            const auto tile = thin.decode_thumbnail();
            ASSERT_TRUE(tile.image);
            EXPECT_TRUE(about(pixel_of(*tile.image, 75, 75), Color::blue()));
            const auto full = thin.full_screen_image();
            ASSERT_TRUE(full);
            EXPECT_EQ(full->pixel_width(), width > 1 ? Asset::kFullScreenSide : 1);
            EXPECT_EQ(full->pixel_height(), height > 1 ? Asset::kFullScreenSide : 1);
            EXPECT_TRUE(about(pixel_of(*full, full->pixel_width() / 2, full->pixel_height() / 2),
                              Color::blue()));
        }
    }
}

}  // namespace
}  // namespace lx::test
