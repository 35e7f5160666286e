#include <gtest/gtest.h>

#include <cairo.h>
#include <turbojpeg.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "platform/graphics/DecodeBudget.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCache.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/PictureDecoder.h"
#include "tests/support/PictureBomb.h"
#include "tests/support/PictureWorkRecorder.h"
#include "tests/support/ProgressiveJpeg.h"

namespace lx {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture whose left half is red and right half blue.
cairo_surface_t* two_colour_surface(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, width / 2.0, height);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, width / 2.0, 0, width / 2.0, height);
    cairo_fill(cr);
    cairo_destroy(cr);
    return surface;
}

Bytes png_bytes(int width, int height) {
    Bytes bytes;
    cairo_surface_t* surface = two_colour_surface(width, height);
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* out = static_cast<Bytes*>(closure);
            out->insert(out->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

Bytes jpeg_bytes(int width, int height) {
    cairo_surface_t* surface = two_colour_surface(width, height);
    cairo_surface_flush(surface);
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    int status = tjCompress2(encoder, cairo_image_surface_get_data(surface), width,
                             cairo_image_surface_get_stride(surface), height, TJPF_BGRX, &jpeg,
                             &size, TJSAMP_444, 95, 0);
    Bytes bytes;
    if (status == 0)
        bytes.assign(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(encoder);
    cairo_surface_destroy(surface);
    return bytes;
}

class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("lingxi-image-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& name, const Bytes& bytes) {
        auto path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path.string();
    }

    std::filesystem::path dir_;
};

// Draws the image over a surface of the same size in points and reads colours back.
Color drawn_colour(const Image& image, Point point, Size surface_size, Rect rect) {
    ImageSurface surface(surface_size, 1);
    surface.painter().draw_image(image, rect);
    return surface.color_at(point);
}

void expect_near(Color actual, Color expected, double tolerance = 0.02) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

TEST_F(ImageFiles, DecodesPngAndJpegFromFileAndMemory) {
    for (const Bytes& bytes : {png_bytes(40, 20), jpeg_bytes(40, 20)}) {
        ASSERT_FALSE(bytes.empty());
        for (ImageRef image :
             {Image::from_data(bytes), Image::from_file(write("picture", bytes))}) {
            ASSERT_TRUE(image);
            EXPECT_EQ(image->pixel_width(), 40);
            EXPECT_EQ(image->pixel_height(), 20);
            EXPECT_EQ(image->size(), (Size{40, 20}));
            expect_near(drawn_colour(*image, {5, 10}, {40, 20}, {0, 0, 40, 20}), Color::red(),
                        0.05);
            expect_near(drawn_colour(*image, {35, 10}, {40, 20}, {0, 0, 40, 20}), Color::blue(),
                        0.05);
        }
    }
}

TEST_F(ImageFiles, ScaleFromTheNameOrTheCaller) {
    Bytes bytes = png_bytes(40, 20);
    ImageRef doubled = Image::from_file(write("icon@2x.png", bytes));
    ASSERT_TRUE(doubled);
    EXPECT_EQ(doubled->scale(), 2);
    EXPECT_EQ(doubled->size(), (Size{20, 10}));
    ImageRef plain = Image::from_file(write("icon.png", bytes));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->size(), (Size{40, 20}));
    ImageRef given = Image::from_data(bytes, 2);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->size(), (Size{20, 10}));
}

TEST_F(ImageFiles, MissingOrInvalidDataGivesNothing) {
    Bytes png = png_bytes(8, 8);
    Bytes jpeg = jpeg_bytes(8, 8);
    Bytes truncated_png(png.begin(), png.begin() + long(png.size() / 2));
    Bytes jpeg_header_only(jpeg.begin(), jpeg.begin() + 3);
    Bytes text{'h', 'e', 'l', 'l', 'o'};
    for (const Bytes& bytes : {Bytes{}, text, truncated_png, jpeg_header_only}) {
        EXPECT_FALSE(Image::from_data(bytes));
        EXPECT_FALSE(Image::from_file(write("bad.png", bytes)));
    }
    EXPECT_FALSE(Image::from_file((dir_ / "absent.png").string()));
    EXPECT_FALSE(Image::from_file(dir_.string()));  // a folder
}

TEST(Image, RefusesPicturesTooLargeToAllocate) {
    Bytes png = png_bytes(4, 4);
    // Rewrite the header's width and height to 30000 x 30000 (900 million pixels).
    for (int offset : {16, 20}) {
        png[offset] = 0;
        png[offset + 1] = 0;
        png[offset + 2] = 0x75;
        png[offset + 3] = 0x30;
    }
    EXPECT_FALSE(Image::from_data(png));
}

// No decode, of any picture, holds more than the one picture budget: 4096 x 4096 pixels fill it.
TEST(Image, NoDecodeTakesMoreThanThePictureBudget) {
    ASSERT_EQ(DecodeBudget::kSharedBytes, 4096LL * 4096 * 4);
    const auto bytes = [](const std::string& data) { return Bytes(data.begin(), data.end()); };
    EXPECT_TRUE(Image::from_data(bytes(test::PictureBomb::png(4096, 4096))));
    EXPECT_FALSE(Image::from_data(bytes(test::PictureBomb::png(4096, 4097))));
}

TEST(Image, JpegDecodesShrunkToTheShortSideAsked) {
    const Bytes jpeg = jpeg_bytes(1600, 1200);
    ASSERT_FALSE(jpeg.empty());
    EXPECT_EQ(Image::pixel_size(jpeg), (PixelSize{1600, 1200}));
    // The eighths run from 1/8 up; the fewest that keep the side asked win.
    struct Case {
        int min_short_side;
        PixelSize decoded;
    };
    for (const auto& c :
         {Case{150, {200, 150}}, Case{151, {400, 300}}, Case{600, {800, 600}},
          Case{601, {1000, 750}}, Case{1200, {1600, 1200}}, Case{5000, {1600, 1200}}}) {
        EXPECT_EQ(Image::decoded_size(jpeg, c.min_short_side), c.decoded) << c.min_short_side;
        test::PictureWorkRecorder::reset();
        auto image = Image::from_data_scaled(jpeg, c.min_short_side);
        ASSERT_TRUE(image);
        // Shrunk by libjpeg as it decodes, as every JPEG is.
        EXPECT_EQ(test::PictureWorkRecorder::last_jpeg_decode_size(), c.decoded);
        EXPECT_EQ(image->pixel_width(), c.decoded.width);
        EXPECT_EQ(image->pixel_height(), c.decoded.height);
    }
    // Shrunk, it is still the same picture: red on the left, blue on the right.
    auto small = Image::from_data_scaled(jpeg, 150);
    expect_near(drawn_colour(*small, {20, 75}, {200, 150}, {0, 0, 200, 150}), Color::red(), 0.1);
    expect_near(drawn_colour(*small, {180, 75}, {200, 150}, {0, 0, 200, 150}), Color::blue(), 0.1);

    // A PNG decodes whole; other data has no size.
    const Bytes png = png_bytes(30, 20);
    EXPECT_EQ(Image::decoded_size(png, 1), (PixelSize{30, 20}));
    EXPECT_FALSE(Image::pixel_size(Bytes{1, 2, 3}));
    EXPECT_FALSE(Image::pixel_size(Bytes(png.begin(), png.begin() + 20)));
}

// A progressive JPEG holds its whole coefficients while it decodes, at any shrinking and
// however short its file: what it costs is read from its header and a decode over the cap is
// refused before anything is allocated. A JPEG is priced as every outside picture is: the same
// decode for the same pixels costs the same.
TEST(ImageTest, ProgressiveJpegsAreRefusedForWhatTheyCostToDecode) {
    using test::ProgressiveJpeg;
    const auto bytes = [](const ProgressiveJpeg& jpeg) {
        const std::string data = jpeg.bytes();
        return Bytes(data.begin(), data.end());
    };
    // What is counted, and libjpeg's tables and a few rows of its units of decoding besides.
    const auto expect_cost = [](const Bytes& data, int min_short_side, std::int64_t counted) {
        const auto cost = Image::decode_bytes(data, min_short_side);
        ASSERT_TRUE(cost);
        EXPECT_GE(*cost, counted);
        EXPECT_LT(*cost, counted + 512 * 1024);
    };
    const Bytes full_colour = bytes({.width = 8192, .height = 8192, .cut_off = true});
    // 384 MiB of coefficients, and a 1024 x 1024 picture shrunk to an eighth.
    expect_cost(full_colour, 150, 384LL * 1024 * 1024 + 1024 * 1024 * 4);
    EXPECT_FALSE(Image::from_data_scaled(full_colour, 150));
    EXPECT_FALSE(Image::from_data(full_colour));
    // At 4:2:0 the colour components hold a quarter of the blocks each: 192 MiB.
    expect_cost(bytes({.width = 8192, .height = 8192, .luma_sampling = 2}), 150,
                192LL * 1024 * 1024 + 1024 * 1024 * 4);

    // A small one decodes, and costs its pixels and its 12 blocks of coefficients.
    const Bytes small = bytes({.width = 16, .height = 16});
    expect_cost(small, 16, 16 * 16 * 4 + 12 * 128);
    auto image = Image::from_data(small);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel_width(), 16);

    // A sequential JPEG costs only its shrunk pixels; a PNG its whole pixels.
    const Bytes sequential = jpeg_bytes(1600, 1200);
    expect_cost(sequential, 150, 200 * 150 * 4);
    EXPECT_EQ(Image::decode_bytes(png_bytes(30, 20), 1), 30 * 20 * 4);
    EXPECT_FALSE(Image::decode_bytes(Bytes{0xFF, 0xD8, 0xFF, 0xE0}, 150));
    for (const Bytes& data : {small, sequential})
        EXPECT_EQ(Image::decode_bytes(data, std::numeric_limits<int>::max()),
                  PictureDecoder::cost(data, *Image::pixel_size(data)));

    // A PNG header may claim 2^31 - 1 pixels a side: its cost stays the largest there is
    // rather than overflowing into a small or negative one.
    Bytes huge = png_bytes(30, 20);
    for (int i : {16, 20}) {
        huge[i] = 0x7F;
        huge[i + 1] = huge[i + 2] = huge[i + 3] = 0xFF;
    }
    EXPECT_EQ(Image::decode_bytes(huge, 1), std::numeric_limits<std::int64_t>::max());
}

// Every scan of a progressive JPEG is a pass over all its coefficients, and a legal file may
// hold thousands: decoding stops after 500.
// Each scan is a pass over the blocks of its components: a file passing over them more often
// than a photo's progression does is refused before it decodes, under the decoder's own stop at
// 500 scans as over it.
TEST(ImageTest, ProgressiveJpegOfTooManyScansIsRefused) {
    const std::string within = test::ProgressiveJpeg{.scans = 12}.bytes();
    EXPECT_TRUE(Image::from_data(Bytes(within.begin(), within.end())));
    for (int scans : {13, 500, 2112}) {
        const std::string over = test::ProgressiveJpeg{.scans = scans}.bytes();
        EXPECT_FALSE(Image::from_data(Bytes(over.begin(), over.end()))) << scans;
    }
}

TEST(Image, SolidColourIsOnePixel) {
    ImageRef image = Image::solid(Color::rgb255(204, 84, 40));
    EXPECT_EQ(image->size(), (Size{1, 1}));
    expect_near(drawn_colour(*image, {7, 7}, {10, 10}, {0, 0, 10, 10}), Color::rgb255(204, 84, 40));
}

TEST(Image, NineSliceKeepsItsCorners) {
    // A 30x30 picture: a red 10-point frame around a blue centre.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 30, 30);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 10, 10, 10, 10);
    cairo_fill(cr);
    cairo_destroy(cr);
    auto image = std::make_shared<const Image>(surface, 1)->stretchable({10, 10, 10, 10});
    EXPECT_EQ(image->cap_insets(), (EdgeInsets{10, 10, 10, 10}));

    ImageSurface out({120, 60}, 1);
    out.painter().draw_image(*image, {0, 0, 120, 60});
    // The frame stays 10 points wide; the centre stretches.
    expect_near(out.color_at({5, 5}), Color::red());
    expect_near(out.color_at({114, 54}), Color::red());
    expect_near(out.color_at({60, 5}), Color::red());
    expect_near(out.color_at({5, 30}), Color::red());
    expect_near(out.color_at({12, 12}), Color::blue());
    expect_near(out.color_at({107, 47}), Color::blue());
    expect_near(out.color_at({60, 30}), Color::blue());
}

TEST(Image, FlippedVerticallyPutsTheTopRowAtTheBottom) {
    // 4 x 6 pixels at scale 2: red over the top third, blue below.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 6);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 4, 2);
    cairo_fill(cr);
    cairo_destroy(cr);
    const auto image = std::make_shared<const Image>(surface, 2);
    const auto flipped = image->flipped_vertically();
    ASSERT_TRUE(flipped);
    EXPECT_EQ(flipped->size(), image->size());
    EXPECT_EQ(flipped->scale(), 2);
    ImageSurface out({2, 3}, 2);
    out.painter().draw_image(*flipped, {0, 0, 2, 3});
    expect_near(out.pixel(1, 0), Color::blue());
    expect_near(out.pixel(1, 5), Color::red());
    expect_near(out.pixel(1, 3), Color::blue());
}

// A thread reading a picture that others draw reads it through a surface of its own: the same
// pixels (the very bytes, not a copy) at the same size, scale and caps, in any format.
TEST(ImageTest, AReadingViewIsASurfaceOfItsOwnOverTheSamePixels) {
    const ImageRef png = Image::from_data(png_bytes(40, 20), 2);
    const ImageRef jpeg = Image::from_data(jpeg_bytes(40, 20));
    ASSERT_TRUE(png && jpeg);
    for (const ImageRef& image :
         {png, png->stretchable({2, 3, 4, 5}), jpeg, Image::solid(Color::red())}) {
        const auto view = image->reading_view();
        ASSERT_TRUE(view);
        EXPECT_NE(view->surface(), image->surface());
        EXPECT_EQ(cairo_image_surface_get_data(view->surface()),
                  cairo_image_surface_get_data(image->surface()));
        EXPECT_EQ(cairo_image_surface_get_format(view->surface()),
                  cairo_image_surface_get_format(image->surface()));
        EXPECT_EQ(view->pixel_width(), image->pixel_width());
        EXPECT_EQ(view->pixel_height(), image->pixel_height());
        EXPECT_EQ(view->scale(), image->scale());
        EXPECT_EQ(view->cap_insets(), image->cap_insets());
        EXPECT_EQ(view->png_data(), image->png_data());
    }
    EXPECT_FALSE(Image(nullptr, 1).reading_view());
}

// A view keeps the bytes it reads, whoever lets go of the image first.
TEST(ImageTest, AReadingViewKeepsItsPixelsAfterTheImageGoes) {
    ImageRef image = Image::from_data(png_bytes(40, 20), 2);
    ASSERT_TRUE(image);
    const auto expected = image->png_data();
    const auto view = image->reading_view();
    image.reset();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->png_data(), expected);
}

TEST(Image, ScalesIntoTheRect) {
    ImageRef image = Image::from_data(png_bytes(40, 20));
    ASSERT_TRUE(image);
    ImageSurface out({100, 100}, 2);
    out.painter().draw_image(*image, {10, 10, 80, 20});
    expect_near(out.color_at({15, 20}), Color::red(), 0.05);
    expect_near(out.color_at({85, 20}), Color::blue(), 0.05);
    EXPECT_TRUE(out.color_at({50, 50}).is_clear());
}

TEST_F(ImageFiles, CacheDecodesOnceAndForgetsMisses) {
    ImageCache cache(1024 * 1024);
    std::string path = write("hero_1.png", png_bytes(16, 16));
    ImageRef first = cache.image(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(cache.image(path), first);
    EXPECT_EQ(cache.count(), 1u);

    std::string later = (dir_ / "later.png").string();
    EXPECT_FALSE(cache.image(later));
    write("later.png", png_bytes(8, 8));
    EXPECT_TRUE(cache.image(later));

    cache.remove(path);
    ImageRef again = cache.image(path);
    EXPECT_NE(again, first);
}

TEST_F(ImageFiles, CacheStaysWithinItsBytes) {
    // Each 32x32 picture takes 4 KB of pixels; room for three.
    ImageCache cache(3 * 4096);
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i)
        paths.push_back(write("p" + std::to_string(i) + ".png", png_bytes(32, 32)));
    ImageRef kept = cache.image(paths[0]);
    for (int i = 1; i < 5; ++i) {
        cache.image(paths[std::size_t(i)]);
        cache.image(paths[0]);  // recently used, so it stays
    }
    EXPECT_EQ(cache.count(), 3u);
    EXPECT_LE(cache.bytes(), 3u * 4096);
    EXPECT_EQ(cache.cached(paths[0]), kept);
    EXPECT_FALSE(cache.cached(paths[1]));
}

TEST_F(ImageFiles, CacheFindsWhatItLetGoWhileSomethingHoldsIt) {
    // Room for one 32x32 picture: the second pushes the first out.
    ImageCache cache(4096);
    const std::string first_path = write("shown.png", png_bytes(32, 32));
    const std::string second_path = write("next.png", png_bytes(32, 32));
    ImageRef shown = cache.image(first_path);
    ASSERT_TRUE(shown);
    cache.image(second_path);
    ASSERT_EQ(cache.count(), 1u);

    // Still on screen somewhere: the same pixels, not a second decode.
    EXPECT_EQ(cache.cached(first_path), shown);
    EXPECT_EQ(cache.image(first_path), shown);

    // Let go by everyone, and pushed out again: gone.
    shown.reset();
    cache.image(second_path);
    EXPECT_FALSE(cache.cached(first_path));

    // A removed image is not found through whoever still holds it.
    ImageRef held = cache.image(second_path);
    cache.remove(second_path);
    EXPECT_FALSE(cache.cached(second_path));
}

}  // namespace
}  // namespace lx
