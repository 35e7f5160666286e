/*
 * Turns PNG and JPEG bytes into shared, immutable Image objects over cairo image surfaces,
 * refusing a picture whose header size or decode cost passes fixed limits before decoding it. An
 * Image holds one reference on its surface, a scale from pixels to points, cap insets, a
 * process-wide id and the pixel layout noted when it was built. Copies with another scale or
 * insets share that surface through sharing. Code that encodes or draws reads through
 * reading_view, a second surface over the same bytes that keeps the first alive, or through
 * part_surface and pattern, which tie what they hand out to owner_.
 */
#include "platform/graphics/Image.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "platform/foundation/FileSystem.h"
#include "platform/graphics/DecodeBudget.h"
#include "platform/graphics/JpegHeader.h"
#include "platform/graphics/JpegRowDecoder.h"
#include "platform/graphics/PngChunks.h"
#include "platform/graphics/PngDecoder.h"

namespace lx {

namespace {

// Decoding stops before allocating anything larger: a hostile file must not be able to ask
// for gigabytes. Cairo cannot hold more than 32767 pixels a side anyway.
constexpr int max_side = 32767;
// 64 Mi pixels, 256 MiB at four bytes each; 8192 by 8192 is exactly the limit and passes.
constexpr std::int64_t max_pixels = 64LL * 1024 * 1024;
constexpr std::size_t max_file_bytes = 256ULL * 1024 * 1024;
// What one decode may allocate (decode_bytes: its pixels, or the coefficients libjpeg holds for
// a progressive JPEG): the one picture budget, which every outside picture's decode takes its
// bytes from (PictureDecoder), so no decode of any picture holds more than all of them may.
constexpr std::int64_t max_decode_bytes = DecodeBudget::kSharedBytes;
constexpr std::int64_t bytes_per_pixel = 4;

// Each side must be 1 to max_side and the area within max_pixels: 32767 by 32767 passes the side
// test, but its 1,073,676,289 pixels do not.
bool acceptable_dimensions(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= max_side && height <= max_side &&
           width * height <= max_pixels;
}

bool has_prefix(std::span<const std::uint8_t> data, std::initializer_list<std::uint8_t> prefix) {
    return data.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data.begin());
}

// Most significant byte first: 00 00 01 00 reads as 256. The caller makes sure four bytes exist.
std::uint32_t big_endian_u32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// Parses the chunks and checks the size before any decode, then decodes the whole picture at full
// size; a scale other than 1 gives a copy sharing the same surface.
ImageRef decode_png(std::span<const std::uint8_t> data, double scale) {
    const auto chunks = PngChunks::read(data);
    if (!chunks || !acceptable_dimensions(chunks->size().width, chunks->size().height))
        return nullptr;
    const ImageRef whole =
        PngDecoder::decode(data, *chunks, PixelRect::whole(chunks->size()), chunks->size());
    if (!whole || scale == 1)
        return whole;
    return whole->with_scale(scale);
}

bool is_png(std::span<const std::uint8_t> data) {
    return has_prefix(data, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
}

bool is_jpeg(std::span<const std::uint8_t> data) {
    return has_prefix(data, {0xFF, 0xD8, 0xFF});
}

std::optional<JpegHeader> jpeg_header(std::span<const std::uint8_t> data) {
    return is_jpeg(data) ? JpegHeader::read(data) : std::nullopt;
}

std::optional<PixelSize> png_size(std::span<const std::uint8_t> data) {
    if (data.size() < 24)
        return std::nullopt;
    // The 8-byte signature and the first chunk's 4-byte length and 4-byte type put its width and
    // height at offsets 16 and 20.
    const std::uint32_t width = big_endian_u32(&data[16]);
    const std::uint32_t height = big_endian_u32(&data[20]);
    // The format's own limit; larger values are a broken header.
    constexpr std::uint32_t format_max = 0x7FFFFFFF;
    if (width == 0 || height == 0 || width > format_max || height > format_max)
        return std::nullopt;
    if (width > INT32_MAX || height > INT32_MAX)
        return std::nullopt;
    return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

// "icon@2x.png" is drawn at scale 2, "icon@3x.png" at 3.
std::uint64_t next_id() {
    // Atomic, so pictures made on different threads get distinct ids; the first is 1.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// The stem drops the last extension only; 0 means the name sets no scale, so the caller's stands.
double scale_from_name(const std::filesystem::path& path) {
    std::string stem = path.stem().string();
    if (stem.ends_with("@2x"))
        return 2;
    if (stem.ends_with("@3x"))
        return 3;
    return 0;
}

}  // namespace

// Takes over one reference on surface, released in the destructor. A scale of zero or less becomes
// 1. For a null or non-image surface no pixel layout is noted, so reading_view and png_data give
// nothing.
Image::Image(cairo_surface_t* surface, double scale, EdgeInsets cap_insets)
    : surface_(surface), scale_(scale > 0 ? scale : 1), cap_insets_(cap_insets), id_(next_id()) {
    owner_ = OwnerCheck(surface_);
    if (!surface_ || cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    // Whatever drawing made the pixels is finished here, on the thread handing them over, so
    // no reader ever flushes a surface another thread draws from.
    cairo_surface_flush(surface_);
    // The layout is read once here; sharing copies it instead of asking cairo again.
    pixels_ = cairo_image_surface_get_data(surface_);
    format_ = cairo_image_surface_get_format(surface_);
    pixel_width_ = cairo_image_surface_get_width(surface_);
    pixel_height_ = cairo_image_surface_get_height(surface_);
    stride_ = cairo_image_surface_get_stride(surface_);
}

Image::~Image() {
    if (surface_)
        cairo_surface_destroy(surface_);
}

std::shared_ptr<const Image> Image::from_file(const std::string& path, double scale) {
    const auto data = FileSystem::read_file(path, max_file_bytes);
    if (!data || data->empty())
        return nullptr;
    double named_scale = scale_from_name(path);
    return from_data({reinterpret_cast<const std::uint8_t*>(data->data()), data->size()},
                     named_scale > 0 ? named_scale : scale);
}

std::shared_ptr<const Image> Image::from_data(std::span<const std::uint8_t> data, double scale) {
    // Passes the largest int as min_short_side, a short side no picture's can exceed.
    return from_data_scaled(data, std::numeric_limits<int>::max(), scale);
}

std::optional<PixelSize> Image::pixel_size(std::span<const std::uint8_t> data) {
    if (is_png(data))
        return png_size(data);
    if (const auto header = jpeg_header(data))
        return header->size();
    return std::nullopt;
}

// Only a JPEG is shrunk when decoded; any other picture decodes at its full size.
std::optional<PixelSize> Image::decoded_size(std::span<const std::uint8_t> data,
                                             int min_short_side) {
    if (const auto header = jpeg_header(data))
        return JpegRowDecoder::shrunk_size(header->size(), min_short_side);
    return pixel_size(data);
}

std::optional<std::int64_t> Image::decode_bytes(std::span<const std::uint8_t> data,
                                                int min_short_side) {
    if (const auto header = jpeg_header(data))
        return JpegRowDecoder::decode_bytes(
            *header, JpegRowDecoder::shrunk_size(header->size(), min_short_side));
    // Bytes that start as a JPEG but whose header does not read give nothing rather than a cost.
    if (is_jpeg(data))
        return std::nullopt;
    // A header may claim 2^31 - 1 pixels a side; past what the count can hold it costs the most.
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    // A PNG costs four bytes a pixel: 1000 by 500 is 2,000,000 bytes. Sides may reach 2^31 - 1
    // each, so a count past a quarter of the int64 range is capped at its largest value.
    if (const auto size = pixel_size(data))
        return size->count() > most / bytes_per_pixel ? most : size->count() * bytes_per_pixel;
    return std::nullopt;
}

// Rounds up so the short side never falls short of the scaled one: 4000 by 2999 within 1000 gives
// ceil(749.75) = 750; a picture already within keeps its short side.
int Image::short_side_within(PixelSize size, int long_side) {
    const int longer = std::max(size.width, size.height);
    const int shorter = std::min(size.width, size.height);
    if (longer <= long_side)
        return shorter;
    return static_cast<int>(
        std::ceil(static_cast<double>(shorter) * long_side / static_cast<double>(longer)));
}

std::shared_ptr<const Image> Image::from_data_scaled(std::span<const std::uint8_t> data,
                                                     int min_short_side,
                                                     double scale) {
    // The cost is checked first, from headers alone, so an oversize picture or an unknown format
    // allocates nothing.
    const auto bytes = decode_bytes(data, min_short_side);
    if (!bytes || *bytes > max_decode_bytes)
        return nullptr;
    if (is_png(data))
        return decode_png(data, scale);
    const auto header = jpeg_header(data);
    // The full size is checked against cairo's limits even when the decode will be smaller.
    if (!header || !acceptable_dimensions(header->size().width, header->size().height))
        return nullptr;
    const ImageRef decoded = JpegRowDecoder::decode(
        data, *header, JpegRowDecoder::shrunk_size(header->size(), min_short_side));
    if (!decoded || scale == 1)
        return decoded;
    return decoded->with_scale(scale);
}

std::shared_ptr<const Image> Image::solid(Color color) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    // SOURCE writes the colour, alpha included, in place of what the pixel held.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return std::make_shared<const Image>(surface, 1);
}

std::shared_ptr<const Image> Image::stretchable(EdgeInsets cap_insets) const {
    return sharing(scale_, cap_insets);
}

std::shared_ptr<const Image> Image::with_scale(double scale) const {
    return sharing(scale, cap_insets_);
}

std::shared_ptr<Image> Image::sharing(double scale, EdgeInsets cap_insets) const {
    // The same surface, whose layout this image noted already: nothing here touches more of it
    // than its reference count, which cairo keeps atomically.
    auto made = std::make_shared<Image>(nullptr, scale, cap_insets);
    // The copy was built over a null surface so its constructor noted nothing; the reference and
    // the layout come from this image.
    if (surface_)
        made->surface_ = cairo_surface_reference(surface_);
    made->owner_ = owner_;
    made->pixels_ = pixels_;
    made->format_ = format_;
    made->pixel_width_ = pixel_width_;
    made->pixel_height_ = pixel_height_;
    made->stride_ = stride_;
    return made;
}

Size Image::size() const {
    // Pixels over scale: 300 by 150 pixels at scale 2 is 150 by 75 points.
    return {pixel_width() / scale_, pixel_height() / scale_};
}

std::shared_ptr<const Image> Image::flipped_vertically() const {
    if (!surface_)
        return nullptr;
    const int width = pixel_width();
    const int height = pixel_height();
    // The copy is always ARGB32 at the same pixel size, whatever this surface's format.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    const auto view = reading_view();
    cairo_t* cr = cairo_create(surface);
    // Moving down by the height and then negating y puts row 0 at the bottom.
    cairo_translate(cr, 0, height);
    cairo_scale(cr, 1, -1);
    // Reads through a view when pixels were noted, otherwise from the surface itself.
    cairo_set_source_surface(cr, view ? view->surface() : surface_, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return std::make_shared<Image>(surface, scale_, cap_insets_);
}

cairo_surface_t* Image::surface_over_pixels() const {
    if (!pixels_)
        return nullptr;
    // No copy: the view draws from this image's bytes with the layout noted at construction.
    cairo_surface_t* view = cairo_image_surface_create_for_data(
        pixels_, cairo_format_t(format_), pixel_width_, pixel_height_, stride_);
    // The view holds the bytes it reads: the image's surface, until cairo destroys the view.
    static const cairo_user_data_key_t kept_bytes{};
    cairo_surface_t* kept = cairo_surface_reference(surface_);
    if (cairo_surface_set_user_data(view, &kept_bytes, kept, [](void* surface) {
            cairo_surface_destroy(static_cast<cairo_surface_t*>(surface));
        }) != CAIRO_STATUS_SUCCESS) {
        // If the reference cannot be attached, both references go back and the caller gets null.
        cairo_surface_destroy(kept);
        cairo_surface_destroy(view);
        return nullptr;
    }
    return view;
}

std::unique_ptr<const Image> Image::reading_view() const {
    cairo_surface_t* view = surface_over_pixels();
    if (!view)
        return nullptr;
    // Owns the view: its surface and the reference it holds go when the pointer does.
    return std::make_unique<const Image>(view, scale_, cap_insets_);
}

cairo_surface_t* Image::part_surface(const Rect& pixels, OwnerCheck::Place where) const {
    // Only an exact match with the whole pixel area takes the whole-surface path; any other rect
    // becomes a subsurface over it, tied to the owner.
    if (pixels != Rect(0, 0, pixel_width_, pixel_height_)) {
        cairo_surface_t* part = cairo_surface_create_for_rectangle(surface_, pixels.x(), pixels.y(),
                                                                   pixels.width(), pixels.height());
        owner_.tie(part, surface_, where);
        return part;
    }
    // In the builds that check, a surface of its own over the picture's bytes carries the tie,
    // which goes when the caller lets go of it: a reference on the picture's own surface would
    // not tell when that is.
    if (owner_.checks()) {
        if (cairo_surface_t* whole = surface_over_pixels()) {
            owner_.tie(whole, surface_, where);
            return whole;
        }
        // When no view could be made, the use is recorded here and the shared surface is handed
        // out.
        owner_.use(where);
    }
    // The caller owns the reference returned on every path.
    return cairo_surface_reference(surface_);
}

cairo_pattern_t* Image::pattern(OwnerCheck::Place where) const {
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface_);
    owner_.tie(pattern, surface_, where);
    return pattern;
}

// False when no pixels were noted or cairo fails to write.
bool Image::write_png(const std::string& path) const {
    const auto view = reading_view();
    return view &&
           cairo_surface_write_to_png(view->surface(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::optional<std::string> Image::png_data() const {
    const auto view = reading_view();
    if (!view)
        return std::nullopt;
    std::string data;
    // Capture-free, so it converts to the plain function pointer cairo expects; the string arrives
    // as the closure and grows with each block cairo writes.
    auto append = [](void* closure, const unsigned char* bytes, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(bytes), length);
        return CAIRO_STATUS_SUCCESS;
    };
    // A failed write gives nothing, not a partial PNG.
    if (cairo_surface_write_to_png_stream(view->surface(), append, &data) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    return data;
}

}  // namespace lx
