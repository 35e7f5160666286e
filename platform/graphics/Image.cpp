#include "platform/graphics/Image.h"

#include <cairo.h>
#include <turbojpeg.h>

#include <atomic>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace lx {

namespace {

// Decoding stops before allocating anything larger: a hostile file must not be able to ask
// for gigabytes. Cairo cannot hold more than 32767 pixels a side anyway.
constexpr int max_side = 32767;
constexpr std::int64_t max_pixels = 64LL * 1024 * 1024;
constexpr std::uintmax_t max_file_bytes = 256ULL * 1024 * 1024;

bool acceptable_dimensions(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= max_side && height <= max_side &&
           width * height <= max_pixels;
}

bool has_prefix(std::span<const std::uint8_t> data, std::initializer_list<std::uint8_t> prefix) {
    return data.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data.begin());
}

std::uint32_t big_endian_u32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

struct ReadCursor {
    std::span<const std::uint8_t> data;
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

cairo_surface_t* decode_png(std::span<const std::uint8_t> data) {
    // The header chunk comes first: 8-byte signature, chunk length and type, then width and
    // height. Checked here because Cairo allocates the whole image before reading it.
    if (data.size() < 24 ||
        !acceptable_dimensions(big_endian_u32(&data[16]), big_endian_u32(&data[20])))
        return nullptr;
    ReadCursor cursor{data};
    cairo_surface_t* surface =
        cairo_image_surface_create_from_png_stream(read_from_cursor, &cursor);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

cairo_surface_t* decode_jpeg(std::span<const std::uint8_t> data) {
    tjhandle decoder = tjInitDecompress();
    if (!decoder)
        return nullptr;
    cairo_surface_t* surface = nullptr;
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    auto* bytes = const_cast<unsigned char*>(data.data());
    auto size = static_cast<unsigned long>(data.size());
    if (tjDecompressHeader3(decoder, bytes, size, &width, &height, &subsampling, &colorspace) ==
            0 &&
        acceptable_dimensions(width, height)) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_surface_flush(surface);
        // Cairo keeps each pixel as one native-endian 32-bit word, 0xXXRRGGBB.
        const int format = std::endian::native == std::endian::little ? TJPF_BGRX : TJPF_XRGB;
        int status =
            tjDecompress2(decoder, bytes, size, cairo_image_surface_get_data(surface), width,
                          cairo_image_surface_get_stride(surface), height, format, 0);
        // A warning (a truncated file, say) still leaves a usable picture.
        if (status != 0 && tjGetErrorCode(decoder) != TJERR_WARNING) {
            cairo_surface_destroy(surface);
            surface = nullptr;
        } else {
            cairo_surface_mark_dirty(surface);
        }
    }
    tjDestroy(decoder);
    return surface;
}

// "icon@2x.png" is drawn at scale 2, "icon@3x.png" at 3.
std::uint64_t next_id() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

double scale_from_name(const std::filesystem::path& path) {
    std::string stem = path.stem().string();
    if (stem.ends_with("@2x"))
        return 2;
    if (stem.ends_with("@3x"))
        return 3;
    return 0;
}

}  // namespace

Image::Image(cairo_surface_t* surface, double scale, EdgeInsets cap_insets)
    : surface_(surface), scale_(scale > 0 ? scale : 1), cap_insets_(cap_insets), id_(next_id()) {}

Image::~Image() {
    if (surface_)
        cairo_surface_destroy(surface_);
}

std::shared_ptr<const Image> Image::from_file(const std::string& path, double scale) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    if (error || size == 0 || size > max_file_bytes)
        return nullptr;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return nullptr;
    std::vector<std::uint8_t> data(size);
    if (!file.read(reinterpret_cast<char*>(data.data()), std::streamsize(size)))
        return nullptr;
    double named_scale = scale_from_name(path);
    return from_data(data, named_scale > 0 ? named_scale : scale);
}

std::shared_ptr<const Image> Image::from_data(std::span<const std::uint8_t> data, double scale) {
    cairo_surface_t* surface = nullptr;
    if (has_prefix(data, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}))
        surface = decode_png(data);
    else if (has_prefix(data, {0xFF, 0xD8, 0xFF}))
        surface = decode_jpeg(data);
    if (!surface)
        return nullptr;
    return std::make_shared<const Image>(surface, scale);
}

std::shared_ptr<const Image> Image::solid(Color color) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return std::make_shared<const Image>(surface, 1);
}

std::shared_ptr<const Image> Image::stretchable(EdgeInsets cap_insets) const {
    cairo_surface_t* shared = surface_ ? cairo_surface_reference(surface_) : nullptr;
    return std::make_shared<const Image>(shared, scale_, cap_insets);
}

Size Image::size() const {
    return {pixel_width() / scale_, pixel_height() / scale_};
}

std::shared_ptr<const Image> Image::flipped_vertically() const {
    if (!surface_)
        return nullptr;
    const int width = pixel_width();
    const int height = pixel_height();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, 0, height);
    cairo_scale(cr, 1, -1);
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return std::make_shared<Image>(surface, scale_, cap_insets_);
}

int Image::pixel_width() const {
    return surface_ ? cairo_image_surface_get_width(surface_) : 0;
}

int Image::pixel_height() const {
    return surface_ ? cairo_image_surface_get_height(surface_) : 0;
}

bool Image::write_png(const std::string& path) const {
    return surface_ && cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::optional<std::string> Image::png_data() const {
    if (!surface_)
        return std::nullopt;
    std::string data;
    auto append = [](void* closure, const unsigned char* bytes, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(bytes), length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(surface_, append, &data) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    return data;
}

}  // namespace lx
