#include "platform/graphics/PictureDecoder.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/graphics/DecodeBudget.h"
#include "platform/graphics/DecodeMappings.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/JpegEncoder.h"
#include "platform/graphics/JpegHeader.h"
#include "platform/graphics/OrientedImage.h"
#include "platform/graphics/PngChunks.h"
#include "tests/support/ExifJpeg.h"
#include "tests/support/PictureBomb.h"
#include "tests/support/ProgressiveJpeg.h"
#include "tests/support/SamePixels.h"
#include "tests/support/TestPhotos.h"

namespace lx {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

struct ReadCursor {
    const std::string& data;
    std::size_t position = 0;
};

cairo_status_t read_from_cursor(void* closure, unsigned char* out, unsigned int length) {
    auto* cursor = static_cast<ReadCursor*>(closure);
    if (cursor->data.size() - cursor->position < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, cursor->data.data() + cursor->position, length);
    cursor->position += length;
    return CAIRO_STATUS_SUCCESS;
}

// A picture of test::TestPhotos::quarters shrunk to 2 x 1: each kept pixel is the average of
// the quarters it stands for.
void expect_quarters_averaged(const ImageRef& halves, double tolerance) {
    ASSERT_TRUE(halves);
    ASSERT_EQ(halves->pixel_width(), 2);
    ImageSurface drawn({2, 1}, 1);
    drawn.painter().draw_image(*halves, Rect(0, 0, 2, 1));
    EXPECT_NEAR(drawn.pixel(0, 0).r, 0.5, tolerance);
    EXPECT_NEAR(drawn.pixel(0, 0).b, 0.5, tolerance);
    EXPECT_NEAR(drawn.pixel(1, 0).r, 0.5, tolerance);
    EXPECT_NEAR(drawn.pixel(1, 0).g, 1, tolerance);
}

// `file` decoded whole by turbojpeg, which the decoder is held to: as Cairo keeps pixels, a CMYK
// file's inks taken as stored inverted, as Adobe's files store them.
ImageRef decoded_by_turbojpeg(const std::string& file) {
    tjhandle handle = tjInitDecompress();
    auto* bytes = reinterpret_cast<unsigned char*>(const_cast<char*>(file.data()));
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (!handle || tjDecompressHeader3(handle, bytes, file.size(), &width, &height, &subsampling,
                                       &colorspace) != 0) {
        tjDestroy(handle);
        return nullptr;
    }
    const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int decoded = tjDecompress2(handle, bytes, file.size(), pixels, width, stride, height,
                                      cmyk ? TJPF_CMYK : TJPF_BGRX, 0);
    tjDestroy(handle);
    if (decoded != 0) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    for (int y = 0; cmyk && y < height; ++y) {
        for (unsigned char* pixel = pixels + std::ptrdiff_t{y} * stride;
             pixel < pixels + std::ptrdiff_t{y} * stride + std::ptrdiff_t{width} * 4; pixel += 4) {
            const unsigned black = pixel[3];
            auto channel = [black](unsigned left) { return (left * black + 127) / 255; };
            const std::uint32_t word =
                0xFF000000u | channel(pixel[0]) << 16 | channel(pixel[1]) << 8 | channel(pixel[2]);
            std::memcpy(pixel, &word, sizeof word);
        }
    }
    cairo_surface_mark_dirty(surface);
    return std::make_shared<const Image>(surface, 1);
}

Bytes png(int width, int height) {
    ImageSurface surface({static_cast<double>(width), static_cast<double>(height)}, 1);
    surface.painter().fill_rect(Rect(0, 0, width, height), Color::red());
    return bytes_of(surface.image()->png_data().value_or(""));
}

Bytes jpeg(int width, int height) {
    ImageSurface surface({static_cast<double>(width), static_cast<double>(height)}, 1);
    surface.painter().fill_rect(Rect(0, 0, width, height), Color::red());
    return JpegEncoder::encode(*surface.image(), 80).value_or(Bytes{});
}

TEST(PictureDecoderTest, KeepsThePixelsThatCoverTheView) {
    struct Case {
        PixelSize whole;
        ShownPixels shown;
        PixelSize kept;
    };
    constexpr PictureFit fit = PictureFit::Fit;
    const Case cases[] = {
        // Smaller than the view, or as large: kept whole, never enlarged.
        {{30, 20}, {180, 120}, {30, 20}},
        {{180, 120}, {180, 120}, {180, 120}},
        // Shrunk evenly as far as both sides still cover the view.
        {{8192, 8192}, {160, 160}, {160, 160}},
        {{8000, 2000}, {160, 160}, {640, 160}},
        {{2000, 8000}, {750, 1334}, {750, 3000}},
        // The other side rounds up, so it never falls short of the view.
        {{1000, 333}, {100, 10}, {100, 34}},
        // A side of 0 asks nothing of that side: a page as wide as the screen.
        {{8192, 8192}, {750, 0}, {750, 750}},
        {{300, 9000}, {750, 0}, {300, 9000}},
        // A picture one pixel thin keeps its pixel.
        {{60000, 1}, {80, 80}, {60000, 1}},
        {{60000, 2}, {80, 1}, {30000, 1}},
        // A view that fits the picture within it keeps no more than fits inside: a long picture
        // on a page keeps the page's height, a wide one its width.
        {{2000, 8000}, {750, 1334, fit}, {334, 1334}},
        {{8000, 2000}, {160, 160, fit}, {160, 40}},
        {{30, 20}, {180, 120, fit}, {30, 20}},
        {{8192, 8192}, {750, 0, fit}, {750, 750}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PictureDecoder::kept_size(c.whole, c.shown), c.kept)
            << c.whole.width << "x" << c.whole.height << " in " << c.shown.size.width << "x"
            << c.shown.size.height;
    }
}

// Whether the picture shows TestPhotos' quarters where they stand upright, each looked at in
// its middle (JPEG blurs the edges between them).
::testing::AssertionResult upright_quarters(const Image& image) {
    const int w = image.pixel_width();
    const int h = image.pixel_height();
    ImageSurface surface({static_cast<double>(w), static_cast<double>(h)}, 1);
    surface.painter().draw_image(image, Rect(0, 0, w, h));
    for (bool right : {false, true}) {
        for (bool bottom : {false, true}) {
            const Color seen = surface.pixel(right ? w * 3 / 4 : w / 4, bottom ? h * 3 / 4 : h / 4);
            const Color wanted = test::ExifJpeg::quarter(right, bottom);
            if (std::abs(seen.r - wanted.r) > 0.1 || std::abs(seen.g - wanted.g) > 0.1 ||
                std::abs(seen.b - wanted.b) > 0.1)
                return ::testing::AssertionFailure()
                       << (bottom ? "bottom " : "top ") << (right ? "right" : "left") << " shows "
                       << seen.r << "," << seen.g << "," << seen.b;
        }
    }
    return ::testing::AssertionSuccess();
}

// What a phone, a camera or a web page ordinarily makes shows in every view it is shown in:
// upright, at its upright size in points, with no more pixels than the view needs.
TEST(PictureDecoderTest, ShowsEveryOrdinaryPhotoUprightInEveryView) {
    const PixelSize views[] = {{160, 160}, {750, 0}, {750, 1334}};
    for (const auto& photo : test::TestPhotos::ordinary()) {
        const Bytes data(photo.bytes.begin(), photo.bytes.end());
        ASSERT_FALSE(data.empty()) << photo.name;
        for (const PixelSize shown : views) {
            SCOPED_TRACE(testing::Message()
                         << photo.name << " for " << shown.width << "x" << shown.height);
            const auto cost = PictureDecoder::cost(data, shown);
            ASSERT_TRUE(cost);
            EXPECT_LE(*cost, PictureDecoder::kMaxDecodeBytes);
            const ImageRef picture = PictureDecoder::decode(data, shown);
            ASSERT_TRUE(picture);
            EXPECT_EQ((PixelSize{picture->pixel_width(), picture->pixel_height()}),
                      PictureDecoder::kept_size(photo.upright, shown));
            // Its size in points is the upright picture's, exactly along its longer side (the
            // other rounds with the kept pixels).
            const bool across = photo.upright.width >= photo.upright.height;
            const Size size = picture->size();
            EXPECT_EQ(static_cast<int>(across ? size.width : size.height),
                      std::max(photo.upright.width, photo.upright.height));
            EXPECT_NEAR(across ? size.height : size.width,
                        std::min(photo.upright.width, photo.upright.height),
                        std::min(photo.upright.width, photo.upright.height) / 100.0);
            EXPECT_TRUE(upright_quarters(*picture));
        }
    }
    EXPECT_EQ(DecodeBudget::shared().in_use(), 0);
}

// Within a burst of decodes the coefficients a progressive photo leaves are kept for the next
// one, on room the decode budget has granted it back: the next decode granted its room takes
// them for its own coefficients, or hands them back when it holds none (a sequential JPEG's
// kept pixels, a PNG's), so they never sit beside what it holds.
TEST(PictureDecoderTest, ADecodeGrantedItsRoomTakesOrHandsBackTheCoefficientsKept) {
    const auto jpeg = [](int width, int height, bool progressive) {
        return bytes_of(test::TestPhotos::jpeg(*test::TestPhotos::quarters(width, height),
                                               TJSAMP_420, progressive));
    };
    const Bytes photo = jpeg(640, 480, true);
    const Bytes smaller_photo = jpeg(320, 240, true);
    const Bytes sequential = jpeg(640, 480, false);
    const Bytes png = bytes_of(test::TestPhotos::png(*test::TestPhotos::quarters(64, 64)));
    const ShownPixels shown{64, 64};
    DecodeMappings& mappings = DecodeMappings::shared();
    // Another decode on its way holds the burst.
    const auto burst = mappings.start_burst();
    for (const Bytes* after : {&sequential, &png}) {
        ASSERT_TRUE(PictureDecoder::decode(photo, shown));
        const std::size_t kept = mappings.kept_bytes();
        EXPECT_GE(kept, 80u * 60 * 3 / 2 * 128);
        ASSERT_TRUE(PictureDecoder::decode(smaller_photo, shown));
        EXPECT_LT(mappings.kept_bytes(), kept);
        EXPECT_GT(mappings.kept_bytes(), 0u);
        ASSERT_TRUE(PictureDecoder::decode(*after, shown));
        EXPECT_EQ(mappings.kept_bytes(), 0u);
    }
    EXPECT_EQ(DecodeBudget::shared().in_use(), 0);
}

// A long guide picture as a JPEG shows at a page's width: its rows are folded into the kept size
// as they come, so it costs what it keeps (750 x 13889, 41.7 MB) and a few rows, not its decode
// (810 x 15000 at six eighths) besides.
TEST(PictureDecoderTest, ShowsALongGuidePictureAsAJpeg) {
    const std::string file =
        test::TestPhotos::jpeg(*test::TestPhotos::quarters(1080, 20000), TJSAMP_420, false);
    const Bytes data(file.begin(), file.end());
    for (const PixelSize shown : {PixelSize{750, 0}, PixelSize{160, 160}}) {
        SCOPED_TRACE(testing::Message() << "for " << shown.width << "x" << shown.height);
        const PixelSize kept = PictureDecoder::kept_size({1080, 20000}, shown);
        const auto cost = PictureDecoder::cost(data, shown);
        ASSERT_TRUE(cost);
        EXPECT_LT(*cost, kept.count() * 4 + 1024 * 1024);
        const ImageRef picture = PictureDecoder::decode(data, shown);
        ASSERT_TRUE(picture);
        EXPECT_EQ((PixelSize{picture->pixel_width(), picture->pixel_height()}), kept);
        EXPECT_EQ(static_cast<int>(picture->size().height), 20000);
        EXPECT_TRUE(upright_quarters(*picture));
    }
    EXPECT_EQ(DecodeBudget::shared().in_use(), 0);
}

// Whether `picture` shows the middle `part` of a TestPhotos::ramps picture of `whole` pixels,
// upright: each pixel looked at, on a grid away from the edges, has the colour the ramps have
// where it stands in the part. The whole picture squashed into the part's shape would show the
// ramps' ends where the part shows only their middle.
::testing::AssertionResult shows_middle_of_ramps(const Image& picture,
                                                 PixelSize whole,
                                                 PixelSize part) {
    const int w = picture.pixel_width();
    const int h = picture.pixel_height();
    ImageSurface surface({static_cast<double>(w), static_cast<double>(h)}, 1);
    surface.painter().draw_image(picture, Rect(0, 0, w, h));
    const double left = (whole.width - part.width) / 2.0;
    const double top = (whole.height - part.height) / 2.0;
    for (int i = 1; i < 5; ++i) {
        for (int j = 1; j < 5; ++j) {
            const int x = w * i / 5;
            const int y = h * j / 5;
            const Color seen = surface.pixel(x, y);
            const Color wanted = test::TestPhotos::ramps_at(
                whole, left + (x + 0.5) * part.width / w, top + (y + 0.5) * part.height / h);
            if (std::abs(seen.r - wanted.r) > 0.04 || std::abs(seen.g - wanted.g) > 0.04 ||
                std::abs(seen.b - wanted.b) > 0.04)
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " shows " << seen.r << "," << seen.g << ","
                       << seen.b << ", not " << wanted.r << "," << wanted.g << "," << wanted.b;
        }
    }
    return ::testing::AssertionSuccess();
}

// A view that fills and crops (a square tile, an avatar) shows only the middle of a picture of
// another shape: only that part is kept, at the view's pixels, so a tile costs its own pixels
// whatever the picture's shape. The part lays out at its own size in points and shows the
// picture's middle, upright, cut from it and not the whole squashed.
TEST(PictureDecoderTest, KeepsOnlyWhatACroppingViewShows) {
    const auto ramps_jpeg = [](int width, int height) {
        return test::TestPhotos::jpeg(*test::TestPhotos::ramps(width, height), TJSAMP_420, false);
    };
    const auto ramps_png = [](int width, int height) {
        return test::TestPhotos::png(*test::TestPhotos::ramps(width, height));
    };
    // Stored lying on its side, tagged to turn clockwise: 400 x 1600 upright.
    const std::string turned = test::ExifJpeg::with_orientation(
        test::TestPhotos::jpeg(
            *OrientedImage{test::TestPhotos::ramps(400, 1600), ImageOrientation::Left}.upright(),
            TJSAMP_420, false),
        6);
    struct Case {
        const char* name;
        std::string file;
        // The upright picture's pixels.
        PixelSize whole;
        PixelSize view;
        // The part shown, in the upright picture's pixels, and what is kept of it.
        PixelSize part;
        PixelSize kept;
    };
    const Case cases[] = {
        {"long JPEG", ramps_jpeg(1080, 8000), {1080, 8000}, {188, 188}, {1080, 1080}, {188, 188}},
        {"long PNG", ramps_png(600, 4000), {600, 4000}, {100, 100}, {600, 600}, {100, 100}},
        {"wide JPEG", ramps_jpeg(4000, 600), {4000, 600}, {150, 100}, {900, 600}, {150, 100}},
        {"wide PNG", ramps_png(2000, 300), {2000, 300}, {90, 90}, {300, 300}, {90, 90}},
        {"turned JPEG", turned, {400, 1600}, {100, 100}, {400, 400}, {100, 100}},
        {"progressive JPEG",
         test::TestPhotos::jpeg(*test::TestPhotos::ramps(1200, 300), TJSAMP_444, true),
         {1200, 300},
         {90, 90},
         {300, 300},
         {90, 90}},
        {"CMYK JPEG",
         test::TestPhotos::cmyk_jpeg(*test::TestPhotos::ramps(1200, 300)),
         {1200, 300},
         {90, 90},
         {300, 300},
         {90, 90}},
        // Smaller than the view: its middle at its own pixels, never enlarged.
        {"small JPEG", ramps_jpeg(64, 320), {64, 320}, {188, 188}, {64, 64}, {64, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes data(c.file.begin(), c.file.end());
        const ShownPixels shown{c.view, PictureFit::Crop};
        // Its own pixels and a few rows (and a progressive one's coefficients, held whole).
        const auto header = JpegHeader::read(data);
        const std::int64_t coefficients = header ? header->coefficient_bytes() : 0;
        const auto cost = PictureDecoder::cost(data, shown);
        ASSERT_TRUE(cost);
        EXPECT_LT(*cost, c.kept.count() * 4 + coefficients + 512 * 1024);
        const ImageRef picture = PictureDecoder::decode(data, shown);
        ASSERT_TRUE(picture);
        EXPECT_EQ((PixelSize{picture->pixel_width(), picture->pixel_height()}), c.kept);
        // Exactly along its longer side; the other rounds with the kept pixels.
        EXPECT_NEAR(picture->size().width, c.part.width, c.part.width / 100.0);
        EXPECT_NEAR(picture->size().height, c.part.height, c.part.height / 100.0);
        EXPECT_TRUE(shows_middle_of_ramps(*picture, c.whole, c.part));
    }
    EXPECT_EQ(DecodeBudget::shared().in_use(), 0);
}

// A page of the photo viewer fits a long picture within it: it keeps what the page shows, more
// only as far as the page is zoomed, and the picture lays out at its whole size.
TEST(PictureDecoderTest, KeepsNoMoreThanAFittingViewShows) {
    const ImageRef long_picture = test::TestPhotos::quarters(1080, 8000);
    for (const std::string& file : {test::TestPhotos::jpeg(*long_picture, TJSAMP_420, false),
                                    test::TestPhotos::png(*long_picture)}) {
        const Bytes data(file.begin(), file.end());
        struct Case {
            PixelSize page;
            PixelSize kept;
        };
        // A page of 750 x 1334, at 1 and zoomed 3 times.
        for (const Case& c : {Case{{750, 1334}, {181, 1334}}, Case{{2250, 4002}, {541, 4002}}}) {
            const ImageRef picture = PictureDecoder::decode(data, {c.page, PictureFit::Fit});
            ASSERT_TRUE(picture);
            EXPECT_EQ((PixelSize{picture->pixel_width(), picture->pixel_height()}), c.kept);
            EXPECT_EQ(static_cast<int>(picture->size().height), 8000);
            EXPECT_NEAR(picture->size().width, 1080, 1080 / 100.0);
            EXPECT_TRUE(upright_quarters(*picture));
        }
    }
}

// A PNG is read a row at a time and folded into what is kept: a picture kept whole comes out
// exactly as Cairo's own reader gives it, interlaced or not, with its transparency.
TEST(PictureDecoderTest, ReadsAPngAsCairoDoes) {
    ImageSurface translucent({37, 23}, 1);
    translucent.painter().fill_rect(Rect(0, 0, 20, 23), Color::rgb(0.2, 0.6, 1, 0.5));
    translucent.painter().fill_rect(Rect(20, 5, 17, 10), Color::red());
    const ImageRef quarters = test::TestPhotos::quarters(45, 31);
    for (const std::string& file :
         {translucent.image()->png_data().value_or(""), test::TestPhotos::png(*quarters),
          test::TestPhotos::png(*quarters, true), test::PictureBomb::png(19, 7)}) {
        ReadCursor cursor{file};
        cairo_surface_t* cairo_read =
            cairo_image_surface_create_from_png_stream(read_from_cursor, &cursor);
        ASSERT_EQ(cairo_surface_status(cairo_read), CAIRO_STATUS_SUCCESS);
        const Image expected(cairo_read, 1);
        const Bytes data(file.begin(), file.end());
        const ImageRef image = PictureDecoder::decode(data, {1000, 1000});
        ASSERT_TRUE(image);
        EXPECT_EQ(cairo_image_surface_get_format(image->surface()),
                  cairo_image_surface_get_format(expected.surface()));
        EXPECT_TRUE(test::same_pixels(*image, expected));
        const ImageRef from_data = Image::from_data(data);
        ASSERT_TRUE(from_data);
        EXPECT_TRUE(test::same_pixels(*from_data, expected));
    }
    // Shrunk, each kept pixel is the average of those it stands for.
    expect_quarters_averaged(
        PictureDecoder::decode(
            bytes_of(test::TestPhotos::png(*test::TestPhotos::quarters(400, 200))), {2, 1}),
        0.01);
}

// A picture bomb is refused from its header, before anything is allocated for it: a PNG reads
// every pixel whatever it keeps, so one of more than kMaxPngPixels costs too much whatever the
// view (8192 x 8192 is 64 KB here; interlaced, 16-bit or paletted alike), and a progressive
// JPEG holds its whole coefficients at any shrinking (384 MiB at 8192 x 8192, cut off or not).
TEST(PictureDecoderTest, RefusesABombNoBudgetAllows) {
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    for (auto [width, height] :
         {std::pair{8192, 8192}, {46341, 46341}, {1, 100'000'000}, {4097, 8192}}) {
        const Bytes bomb = bytes_of(test::PictureBomb::png(std::min(width, 8192), 1));
        Bytes claiming = bomb;
        // The same file claiming the size: the walk reads no further than its chunks.
        for (int i = 0; i < 4; ++i) {
            claiming[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
            claiming[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
        }
        EXPECT_EQ(PictureDecoder::cost(claiming, {160, 160}), most) << width << "x" << height;
        EXPECT_FALSE(PictureDecoder::decode(claiming, {160, 160}));
    }
    const Bytes bomb = bytes_of(test::PictureBomb::png(8192, 8192));
    EXPECT_LT(bomb.size(), 200u * 1024);
    EXPECT_FALSE(PictureDecoder::decode(bomb, {160, 160}));
    EXPECT_FALSE(PictureDecoder::decode(bomb, {750, 1334}));
    const Bytes progressive =
        bytes_of(test::ProgressiveJpeg{.width = 8192, .height = 8192, .cut_off = true}.bytes());
    EXPECT_FALSE(PictureDecoder::decode(progressive, {160, 160}));
    // The largest PNG read is within the budget for a thumbnail, and costs its rows, not its
    // pixels; kept whole it is more than the budget.
    const Bytes largest = bytes_of(test::PictureBomb::png(4096, 8192));
    const auto thumbnail_cost = PictureDecoder::cost(largest, {160, 160});
    ASSERT_TRUE(thumbnail_cost);
    EXPECT_LT(*thumbnail_cost, 1024 * 1024);
    EXPECT_GT(PictureDecoder::cost(largest, {4096, 8192}), PictureDecoder::kMaxDecodeBytes);
    EXPECT_FALSE(PictureDecoder::decode(largest, {4096, 8192}));
    // Nor is anything that is no picture a picture.
    EXPECT_FALSE(PictureDecoder::decode(bytes_of("not a picture"), {160, 160}));
    EXPECT_FALSE(PictureDecoder::cost(bytes_of("not a picture"), {160, 160}));
    // Every decode gave its bytes back.
    EXPECT_EQ(DecodeBudget::shared().in_use(), 0);
}

// Pictures whose cost is work: a PNG's compressed text and profiles are never inflated (the
// decode reads only the chunks that make the pixels), and a progressive JPEG whose scans pass
// over its blocks more often than a photo's progression does costs more than any budget,
// however few its pixels, so it is refused as too large for every view.
TEST(PictureDecoderTest, RefusesTheWorkOfABombAndSkipsTheWorkOfText) {
    for (const char* type : {"zTXt", "iTXt", "iCCP"}) {
        SCOPED_TRACE(type);
        const Bytes text =
            bytes_of(test::PictureBomb::png_with_compressed_chunks(type, 40, 8 * 1024 * 1024));
        int skipped = 0;
        PngChunks::walk(text, [&](const PngChunks::Chunk& chunk) {
            skipped += chunk.decoded ? 0 : 1;
            return true;
        });
        EXPECT_EQ(skipped, 40);
        const ImageRef pixel = PictureDecoder::decode(text, {160, 160});
        ASSERT_TRUE(pixel);
        EXPECT_EQ(pixel->pixel_width(), 1);
    }
    struct Case {
        test::ProgressiveJpeg jpeg;
        bool shows;
    };
    for (const Case& c : {
             // Ten passes over every block, as a photo's progression.
             Case{{.width = 512, .height = 512, .scans = 10}, true},
             Case{{.width = 512, .height = 512, .scans = 13}, false},
             Case{{.width = 512, .height = 512, .scans = 499}, false},
             Case{{.width = 64, .height = 64, .scans = 704}, false},
         }) {
        const Bytes data = bytes_of(c.jpeg.bytes());
        EXPECT_EQ(static_cast<bool>(PictureDecoder::decode(data, {160, 160})), c.shows)
            << c.jpeg.scans << " scans";
        EXPECT_EQ(
            PictureDecoder::cost(data, ShownPixels{}) == std::numeric_limits<std::int64_t>::max(),
            !c.shows)
            << c.jpeg.scans << " scans";
    }
}

// A baseline JPEG shrinks while it decodes and its rows are folded into the view's size as they
// come: 8192 x 8192 decodes at an eighth and costs the thumbnail's pixels and a few rows, and is
// still 8192 x 8192 points for whoever lays it out.
TEST(PictureDecoderTest, DecodesAJpegBombShrunkToTheView) {
    const Bytes bomb = bytes_of(test::PictureBomb::jpeg(8192, 8192));
    const auto cost = PictureDecoder::cost(bomb, {160, 160});
    ASSERT_TRUE(cost);
    EXPECT_LT(*cost, 160 * 160 * 4 + 512 * 1024);
    const ImageRef thumbnail = PictureDecoder::decode(bomb, {160, 160});
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->pixel_width(), 160);
    EXPECT_EQ(thumbnail->pixel_height(), 160);
    EXPECT_EQ(static_cast<int>(thumbnail->size().width), 8192);
    EXPECT_EQ(static_cast<int>(thumbnail->size().height), 8192);

    // A screen of 750 x 1334 needs a quarter at least: 2048 x 2048 decoded, 1334 x 1334 kept.
    const ImageRef screen = PictureDecoder::decode(bomb, {750, 1334});
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->pixel_width(), 1334);
    EXPECT_EQ(static_cast<int>(screen->size().width), 8192);
}

// A JPEG is read a row at a time and folded into what is kept: kept whole it comes out exactly
// as turbojpeg decodes it, whatever its sampling, progressive or not, grey, CMYK or YCCK, and
// whether a view asks for it or Image does; shrunk, each kept pixel is the average of those it
// stands for; cut short, it shows what it has.
TEST(PictureDecoderTest, ReadsAJpegAsTurbojpegDoes) {
    const ImageRef quarters = test::TestPhotos::quarters(75, 41);
    ImageSurface grey_surface({33, 17}, 1);
    grey_surface.painter().fill_rect(Rect(0, 0, 20, 17), Color::rgb(0.3, 0.3, 0.3));
    for (const std::string& file :
         {test::TestPhotos::jpeg(*quarters, TJSAMP_420, false),
          test::TestPhotos::jpeg(*quarters, TJSAMP_422, true),
          test::TestPhotos::jpeg(*quarters, TJSAMP_440, false),
          test::TestPhotos::jpeg(*grey_surface.image(), TJSAMP_GRAY, true),
          test::TestPhotos::cmyk_jpeg(*quarters)}) {
        const Bytes data(file.begin(), file.end());
        const ImageRef expected = decoded_by_turbojpeg(file);
        ASSERT_TRUE(expected);
        const ImageRef image = PictureDecoder::decode(data, {1000, 1000});
        ASSERT_TRUE(image);
        EXPECT_EQ(cairo_image_surface_get_format(image->surface()), CAIRO_FORMAT_RGB24);
        EXPECT_TRUE(test::same_pixels(*image, *expected));
        const ImageRef from_data = Image::from_data(data);
        ASSERT_TRUE(from_data);
        EXPECT_TRUE(test::same_pixels(*from_data, *expected));
    }
    // 800 x 400 decodes at an eighth, 100 x 50, and folds into 2 x 1.
    expect_quarters_averaged(
        PictureDecoder::decode(bytes_of(test::TestPhotos::jpeg(
                                   *test::TestPhotos::quarters(800, 400), TJSAMP_444, false)),
                               {2, 1}),
        0.02);
    // Cut halfway through its scan, a sequential JPEG shows its top. One whose scan names a
    // Huffman table the file lacks has a header like any other, and is no picture once libjpeg
    // starts decoding: nothing is kept of what it allocated.
    const std::string file = test::TestPhotos::jpeg(*quarters, TJSAMP_420, false);
    const Bytes whole(file.begin(), file.end());
    const std::uint8_t start_of_scan[] = {0xFF, 0xDA};
    const auto scan =
        std::search(whole.begin(), whole.end(), std::begin(start_of_scan), std::end(start_of_scan));
    ASSERT_NE(scan, whole.end());
    const Bytes cut(whole.begin(), scan + (whole.end() - scan) / 2);
    EXPECT_TRUE(PictureDecoder::decode(cut, {1000, 1000}));
    Bytes missing_table = whole;
    // The first component's tables: marker, length, component count, its id, then its tables.
    missing_table[static_cast<std::size_t>(scan - whole.begin()) + 6] = 0x33;
    EXPECT_TRUE(PictureDecoder::cost(missing_table, {1000, 1000}));
    EXPECT_FALSE(PictureDecoder::decode(missing_table, {1000, 1000}));
    EXPECT_EQ(DecodeBudget::shared().in_use(), 0);
}

TEST(PictureDecoderTest, KeepsASmallPictureAsItIs) {
    for (const Bytes& data : {png(30, 20), jpeg(30, 20)}) {
        const ImageRef image = PictureDecoder::decode(data, {180, 120});
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixel_width(), 30);
        EXPECT_EQ(image->pixel_height(), 20);
        EXPECT_EQ(image->scale(), 1);
    }
    // A larger one is redrawn to the view, its colours kept and its size in points its own.
    const ImageRef shrunk = PictureDecoder::decode(png(1000, 500), {100, 100});
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(shrunk->pixel_width(), 200);
    EXPECT_EQ(shrunk->pixel_height(), 100);
    EXPECT_DOUBLE_EQ(shrunk->size().width, 1000);
    EXPECT_DOUBLE_EQ(shrunk->size().height, 500);
}

}  // namespace
}  // namespace lx
