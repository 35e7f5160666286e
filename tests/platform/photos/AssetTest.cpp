#include <cairo.h>
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/foundation/FileSystem.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/JpegEncoder.h"
#include "platform/photos/Asset.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/photos/LargeDecodeTurn.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/ExifJpeg.h"
#include "tests/support/ProgressiveJpeg.h"

namespace lx::test {
namespace {

namespace fs = std::filesystem;

constexpr double kGenerousSeconds = 30;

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

    // A photo of `width` x `height` showing ExifJpeg's quarters, as libjpeg-turbo writes it:
    // progressive or baseline, at a chroma subsampling of turbojpeg's (TJSAMP_420, ...).
    static std::string turbo_jpeg(int width, int height, int subsampling, bool progressive) {
        ImageSurface surface({static_cast<double>(width), static_cast<double>(height)}, 1);
        for (bool right : {false, true}) {
            for (bool bottom : {false, true})
                surface.painter().fill_rect(Rect(right ? width / 2 : 0, bottom ? height / 2 : 0,
                                                 width - width / 2, height - height / 2),
                                            ExifJpeg::quarter(right, bottom));
        }
        cairo_surface_t* pixels = surface.surface();
        cairo_surface_flush(pixels);
        tjhandle encoder = tjInitCompress();
        unsigned char* out = nullptr;
        unsigned long size = 0;
        const int status =
            tjCompress2(encoder, cairo_image_surface_get_data(pixels), width,
                        cairo_image_surface_get_stride(pixels), height, TJPF_BGRX, &out, &size,
                        subsampling, 90, progressive ? TJFLAG_PROGRESSIVE : 0);
        EXPECT_EQ(status, 0) << tjGetErrorStr2(encoder);
        std::string bytes = status == 0 ? std::string(reinterpret_cast<char*>(out), size) : "";
        tjFree(out);
        tjDestroy(encoder);
        return bytes;
    }

    // The header of a progressive JPEG of `width` x `height` whose components are sampled as
    // `sampling` says (horizontal, vertical), cut off 20 KB into its first scan, a DC scan of
    // every component: what it costs to decode is all in its header, and it decodes (grey)
    // with a warning.
    static std::string progressive_header(int width,
                                          int height,
                                          const std::vector<std::pair<int, int>>& sampling) {
        auto u16 = [](int value) {
            return std::string{static_cast<char>((value >> 8) & 0xFF),
                               static_cast<char>(value & 0xFF)};
        };
        auto marker = [&](char code, const std::string& body) {
            return std::string{'\xFF', code} + u16(static_cast<int>(body.size()) + 2) + body;
        };
        std::string frame =
            std::string(1, '\x08') + u16(height) + u16(width) + static_cast<char>(sampling.size());
        std::string scan(1, static_cast<char>(sampling.size()));
        for (std::size_t i = 0; i < sampling.size(); ++i) {
            frame +=
                std::string{static_cast<char>(i + 1),
                            static_cast<char>(sampling[i].first << 4 | sampling[i].second), '\0'};
            scan += std::string{static_cast<char>(i + 1), '\0'};
        }
        scan += std::string(3, '\0');
        // A DC table whose one code, a single 0 bit, means "no change".
        const std::string table = std::string(1, '\0') + '\x01' + std::string(16, '\0');
        return "\xFF\xD8" + marker('\xDB', std::string(1, '\0') + std::string(64, '\x01')) +
               marker('\xC2', frame) + marker('\xC4', table) + marker('\xDA', scan) +
               std::string(20 * 1024, '\0');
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

// A progressive photo near the budget costs its whole coefficients at any shrinking: its tile
// fits at an eighth, and its full-screen picture is decoded at the shrinking it needs, not at
// what is left of the tile's budget (which gave 350 x 350 and 500 x 500 here). Photos from a
// camera's encoder, progressive and baseline, of the same picture: the picture a post sends
// is the same size from both, sharper than the tile, and shows the photo.
TEST_F(AssetTest, AProgressivePhotoNearTheBudgetIsPostedAsLargeAsABaselineOne) {
    for (auto [side, subsampling] : {std::pair{2800, TJSAMP_420}, {2000, TJSAMP_444}}) {
        SCOPED_TRACE(testing::Message() << side << " x " << side << " at " << subsampling);
        const std::string progressive_bytes = turbo_jpeg(side, side, subsampling, true);
        const std::span<const std::uint8_t> data(
            reinterpret_cast<const std::uint8_t*>(progressive_bytes.data()),
            progressive_bytes.size());
        // Near the budget: the tile's decode fits, a sharper one would not have.
        const auto tile_cost = Image::decode_bytes(data, 150);
        ASSERT_TRUE(tile_cost);
        EXPECT_LE(*tile_cost, Asset::kMaxDecodeBytes);
        EXPECT_GT(*tile_cost, Asset::kMaxDecodeBytes * 9 / 10);

        const Asset progressive = photo("progressive.jpg", progressive_bytes);
        const Asset baseline = photo("baseline.jpg", turbo_jpeg(side, side, subsampling, false));
        const auto thumbnail = progressive.decode_thumbnail();
        ASSERT_TRUE(thumbnail.image);
        EXPECT_FALSE(thumbnail.too_large);
        const auto sent = progressive.full_screen_image();
        const auto sent_baseline = baseline.full_screen_image();
        ASSERT_TRUE(sent);
        ASSERT_TRUE(sent_baseline);
        EXPECT_EQ(sent_baseline->pixel_width(), Asset::kFullScreenSide);
        EXPECT_EQ(sent->pixel_width(), sent_baseline->pixel_width());
        EXPECT_EQ(sent->pixel_height(), sent_baseline->pixel_height());
        EXPECT_GE(sent->pixel_width(), thumbnail.image->pixel_width());
        EXPECT_TRUE(upright_quarters(*sent));
        fs::remove(progressive.path());
        fs::remove(baseline.path());
    }
}

// The full-screen picture's budget holds the dearest picture whose tile fits: so no photo that
// shows a tile is refused or shrunk for its picture. Swept over every sampling turbojpeg reads
// (grey, 4:4:4, 4:2:2, 4:2:0, 4:4:0, 4:1:1) and sizes from a few pixels to past the budget,
// with the dearest shapes found by a finer sweep, from the headers alone.
TEST_F(AssetTest, EveryPictureWhoseTileFitsHasItsFullScreenPictureWithinItsBudget) {
    const std::vector<std::vector<std::pair<int, int>>> samplings = {{{1, 1}},
                                                                     {{1, 1}, {1, 1}, {1, 1}},
                                                                     {{2, 1}, {1, 1}, {1, 1}},
                                                                     {{2, 2}, {1, 1}, {1, 1}},
                                                                     {{1, 2}, {1, 1}, {1, 1}},
                                                                     {{4, 1}, {1, 1}, {1, 1}}};
    std::vector<std::pair<int, int>> sizes = {{3719, 3279}, {2039, 2031}, {2495, 2479},
                                              {3055, 2687}, {2687, 3055}, {2800, 2800}};
    for (int width = 1; width < 6000; width += 211) {
        for (int height = 1; height < 6000; height += 197)
            sizes.emplace_back(width, height);
    }
    int fitting = 0;
    for (const auto& sampling : samplings) {
        for (auto [width, height] : sizes) {
            const std::string bytes = progressive_header(width, height, sampling);
            const std::span<const std::uint8_t> data(
                reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            const auto tile = Image::decode_bytes(data, 150);
            ASSERT_TRUE(tile) << width << " x " << height;
            if (*tile > Asset::kMaxDecodeBytes)
                continue;
            ++fitting;
            const int wanted = Image::short_side_within({width, height}, Asset::kFullScreenSide);
            const auto full_screen = Image::decode_bytes(data, wanted);
            ASSERT_TRUE(full_screen);
            EXPECT_LE(*full_screen, Asset::kMaxFullScreenDecodeBytes)
                << width << " x " << height << ", " << sampling.size() << " components, luma "
                << sampling[0].first << "x" << sampling[0].second;
        }
    }
    EXPECT_GT(fitting, 1000);

    // The dearest of them, as a photo: it gives its tile, and its picture at full size.
    const Asset dearest = photo("dearest.jpg", progressive_header(2495, 2479, samplings[2]));
    EXPECT_TRUE(dearest.decode_thumbnail().image);
    const auto full = dearest.full_screen_image();
    ASSERT_TRUE(full);
    // Decoded at three quarters (1872 x 1860) and shrunk.
    EXPECT_EQ(full->pixel_width(), Asset::kFullScreenSide);
    EXPECT_EQ(full->pixel_height(), 1589);
}

// Several pictures near the budget asked for at once (two editors, or an editor and the crop
// screen): their decodes, each over a tile's budget, take turns, and each still gives its
// picture at full size.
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

// A decode waiting for its turn (another editor's or the crop screen's decode holds it)
// computes again from the moment that turn ends, not once its thread has woken: a headless
// frame, which ends when no pool task computes, waits for the picture it asked for.
TEST_F(AssetTest, ADecodeWaitingItsTurnComputesFromTheMomentTheTurnBeforeEnds) {
    const Asset near = photo(
        "near.jpg", ProgressiveJpeg{.width = 2800, .height = 2800, .luma_sampling = 2}.bytes());
    auto& pool = ThreadPool::shared();
    ASSERT_TRUE(pool.wait_until_idle(kGenerousSeconds));
    for (int round = 0; round < 5; ++round) {
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::optional<LargeDecodeTurn> before(std::in_place);
        DispatchQueue::global()->async([near, done] {
            EXPECT_TRUE(near.full_screen_image());
            *done = true;
        });
        // Settled with the decode not done: it waits for its turn.
        ASSERT_TRUE(pool.wait_until_settled(kGenerousSeconds));
        ASSERT_FALSE(*done);
        before.reset();
        ASSERT_FALSE(pool.wait_until_settled(0) && !*done) << "round " << round;
        ASSERT_TRUE(pool.wait_until_idle(kGenerousSeconds));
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
