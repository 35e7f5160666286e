/*
 * Makes the test pictures. quarters gives an Image of four coloured quarters, and ramps gives
 * colour ramps computed per pixel. These can be encoded as JPEG through TurboJPEG, as a CMYK JPEG,
 * or as PNG through libpng, each reading pixels straight from the Image's cairo surface. ordinary
 * builds, once per process, a fixed set of phone-sized photos in several formats, subsamplings and
 * orientations, each paired with the pixel size its upright picture has. Encoding failures come
 * back as empty strings.
 */
#include "tests/support/TestPhotos.h"

#include <cairo.h>
#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstring>

#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/OrientedImage.h"
#include "tests/support/ExifJpeg.h"

namespace lx::test {

namespace {

// `pitch` bytes a row; 0 for rows packed one after the other.
std::string compressed(const unsigned char* pixels,
                       int pitch,
                       int width,
                       int height,
                       int format,
                       int subsampling,
                       int flags) {
    // A compressor is made for each call and destroyed before returning.
    tjhandle encoder = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Quality 90. A pitch of 0 lets TurboJPEG take width times the pixel size.
    const int status = tjCompress2(encoder, pixels, width, pitch, height, format, &out, &size,
                                   subsampling, 90, flags);
    // Any status other than 0 gives "", and the buffer is freed either way.
    std::string bytes = status == 0 ? std::string(reinterpret_cast<char*>(out), size) : "";
    tjFree(out);
    tjDestroy(encoder);
    return bytes;
}

// The picture's pixels as 8-bit red, green and blue, row after row.
std::vector<unsigned char> rgb_of(const Image& picture) {
    const int width = picture.pixel_width();
    const int height = picture.pixel_height();
    cairo_surface_t* surface = picture.surface();
    // Flushed before the raw data is read, so pending drawing is in memory.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t word;
            // memcpy reads each pixel as one native-endian word whatever its alignment. The shifts
            // then take red, green and blue out of 0xXXRRGGBB on either byte order, dropping the
            // top byte.
            std::memcpy(&word, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
            unsigned char* out = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            out[0] = (word >> 16) & 0xFF;
            out[1] = (word >> 8) & 0xFF;
            out[2] = word & 0xFF;
        }
    }
    return rgb;
}

void append_png(png_structp png, png_bytep bytes, png_size_t length) {
    // The io pointer is the std::string that png() passes to png_set_write_fn.
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(bytes), length);
}

// Nothing to flush, since output goes into a string.
void flush_png(png_structp) {}

// Writes the rows of a Cairo surface as they stand, its native-endian words 0xXXRRGGBB taken
// apart by libpng.
bool write_png(png_structp png, png_infop info, cairo_surface_t* surface, bool interlaced) {
    // libpng reports errors by jumping back here, so any failed step returns false.
    if (setjmp(png_jmpbuf(png)))
        return false;
    const int height = cairo_image_surface_get_height(surface);
    // Always 8-bit RGB without alpha, so a surface's alpha is not written.
    png_set_IHDR(png, info, static_cast<png_uint_32>(cairo_image_surface_get_width(surface)),
                 static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // On little-endian machines the word 0xXXRRGGBB sits in memory as B, G, R, X, so png_set_bgr
    // reorders it and the filler is dropped from after. On big-endian machines it sits as X, R, G,
    // B, with the filler first.
    if (std::endian::native == std::endian::little) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    // This gives 7 for Adam7 and 1 otherwise. Each pass hands libpng every row again, and libpng
    // takes the pixels belonging to that pass.
    const int passes = png_set_interlace_handling(png);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y)
            png_write_row(png, data + static_cast<std::ptrdiff_t>(y) * stride);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

ImageRef TestPhotos::quarters(int width, int height) {
    ImageSurface surface({static_cast<double>(width), static_cast<double>(height)}, 1);
    for (bool right : {false, true}) {
        for (bool bottom : {false, true}) {
            // Each quarter is as large as the larger half, so for odd sizes the quarters overlap
            // and later ones paint over earlier ones. At width 5 the left quarter spans columns 0
            // to 2 and the right one spans 2 to 4, so column 2 takes the right quarter's colour.
            surface.painter().fill_rect(Rect(right ? width / 2 : 0, bottom ? height / 2 : 0,
                                             width - width / 2, height - height / 2),
                                        ExifJpeg::quarter(right, bottom));
        }
    }
    return surface.image();
}

ImageRef TestPhotos::ramps(int width, int height) {
    // RGB24 surfaces are opaque; their top byte is not read as alpha.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    auto level = [](double value) {
        // Clamped, then rounded; 0.5 maps to lround(127.5), which is 128.
        return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Sampled at pixel centres, so across a width of 4 red runs 0.125, 0.375, 0.625 and
            // 0.875.
            const Color color = ramps_at({width, height}, x + 0.5, y + 0.5);
            // Cairo keeps each pixel as one native-endian word, 0xXXRRGGBB.
            const std::uint32_t word =
                0xFF000000u | level(color.r) << 16 | level(color.g) << 8 | level(color.b);
            std::memcpy(pixels + std::ptrdiff_t{y} * stride + std::ptrdiff_t{x} * 4, &word, 4);
        }
    }
    // Tells cairo its pixels were written directly, past its drawing calls.
    cairo_surface_mark_dirty(surface);
    return std::make_shared<const Image>(surface, 1);
}

Color TestPhotos::ramps_at(PixelSize whole, double x, double y) {
    // Blue is fixed at 0.5; red grows left to right and green top to bottom.
    return Color::rgb(x / whole.width, y / whole.height, 0.5);
}

std::string TestPhotos::jpeg(const Image& picture, int subsampling, bool progressive) {
    cairo_surface_t* surface = picture.surface();
    cairo_surface_flush(surface);
    // Cairo keeps each pixel as one native-endian word, 0xXXRRGGBB.
    const int format = std::endian::native == std::endian::little ? TJPF_BGRX : TJPF_XRGB;
    // The surface's stride is passed as the pitch, so any row padding is skipped.
    return compressed(cairo_image_surface_get_data(surface),
                      cairo_image_surface_get_stride(surface), picture.pixel_width(),
                      picture.pixel_height(), format, subsampling,
                      progressive ? TJFLAG_PROGRESSIVE : 0);
}

std::string TestPhotos::cmyk_jpeg(const Image& picture) {
    const std::vector<unsigned char> rgb = rgb_of(picture);
    std::vector<unsigned char> cmyk(rgb.size() / 3 * 4);
    for (std::size_t i = 0; i < rgb.size() / 3; ++i) {
        const unsigned char* in = &rgb[i * 3];
        // For example, pixel (200,100,0) gives most 200 and black 55, stored as 200. Cyan ink is
        // 0, stored 255. Magenta ink is 100*255/200, which integer division makes 127, stored 128.
        // Yellow ink is 255, stored 0.
        const unsigned char most = std::max({in[0], in[1], in[2]});
        // The inks, 0 for none; stored inverted, as Adobe's files do: 255 - ink.
        const unsigned black = 255 - most;
        for (int c = 0; c < 3; ++c) {
            // A black pixel has no colour ink and full black, which also keeps the division off
            // zero.
            const unsigned ink = most == 0 ? 0 : (most - in[c]) * 255 / most;
            cmyk[i * 4 + c] = static_cast<unsigned char>(255 - ink);
        }
        cmyk[i * 4 + 3] = static_cast<unsigned char>(255 - black);
    }
    // Pitch 0 because the CMYK rows are packed.
    return compressed(cmyk.data(), 0, picture.pixel_width(), picture.pixel_height(), TJPF_CMYK,
                      TJSAMP_444, 0);
}

std::string TestPhotos::png(const Image& picture, bool interlaced) {
    std::string out;
    // With no custom error handlers, libpng's defaults jump back to the point that write_png sets
    // with setjmp.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, append_png, flush_png);
    cairo_surface_t* surface = picture.surface();
    // Flushed so that write_png reads the surface's current pixels.
    cairo_surface_flush(surface);
    const bool written = write_png(png, info, surface, interlaced);
    // Both structs are freed whether or not the write succeeded.
    png_destroy_write_struct(&png, &info);
    return written ? out : "";
}

const std::vector<TestPhotos::Photo>& TestPhotos::ordinary() {
    // Built once, on the first call, by thread-safe static initialisation and never freed; every
    // call returns the same vector.
    static const auto* photos = [] {
        auto* made = new std::vector<Photo>;
        // Encoded three times below (as 4:2:0, as PNG and as 4:2:2) from one drawing.
        const ImageRef phone = quarters(4032, 3024);
        made->push_back(
            {"4032x3024 progressive 4:2:0", jpeg(*phone, TJSAMP_420, true), {4032, 3024}});
        made->push_back({"3000x2000 progressive 4:4:4",
                         jpeg(*quarters(3000, 2000), TJSAMP_444, true),
                         {3000, 2000}});
        made->push_back({"4032x3024 PNG", png(*phone), {4032, 3024}});
        made->push_back({"3840x2160 PNG", png(*quarters(3840, 2160)), {3840, 2160}});
        made->push_back({"1080x12000 PNG", png(*quarters(1080, 12000)), {1080, 12000}});
        // A camera's 4:2:2, made progressive (jpegtran -progressive) to be smaller.
        made->push_back(
            {"4032x3024 progressive 4:2:2", jpeg(*phone, TJSAMP_422, true), {4032, 3024}});
        made->push_back({"1200x750 CMYK JPEG", cmyk_jpeg(*quarters(1200, 750)), {1200, 750}});
        // Held upright, the sensor's rows are the picture's columns: stored turned a quarter
        // back, tagged "turn clockwise".
        const ImageRef stored =
            OrientedImage{quarters(3024, 4032), ImageOrientation::Left}.upright();
        // The name gives the stored size, but the expected size is the upright 3024x4032, since
        // Exif orientation 6 means the stored picture is shown turned a quarter clockwise.
        made->push_back({"4032x3024 JPEG, Exif orientation 6",
                         ExifJpeg::with_orientation(jpeg(*stored, TJSAMP_420, false), 6),
                         {3024, 4032}});
        return made;
    }();
    return *photos;
}

}  // namespace lx::test
