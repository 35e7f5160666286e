#include "platform/graphics/PngDecoder.h"

#include <png.h>

#include <csetjmp>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/RowFold.h"

namespace lx {

namespace {

// libpng's rows at their widest (16-bit red, green, blue and alpha): the row being read, the
// one before it that its filters refer to, and the row transformed to 8-bit colour.
constexpr std::int64_t libpng_row_bytes_per_pixel = 8 * 3;
// The inflater's window and state, and libpng's own structures.
constexpr std::int64_t libpng_fixed_bytes = 64 * 1024;
constexpr std::int64_t decoded_bytes_per_pixel = 4;

struct PngRead {
    PixelSize whole;
    PixelRect part;
    PixelSize kept;
    bool opaque = true;
    bool interlaced = false;
    std::optional<RowFold> fold;
    // The whole picture, for an interlaced one.
    std::vector<std::uint8_t> whole_rows;
    bool ended = false;
};

PngRead& read_of(png_structp png) {
    return *static_cast<PngRead*>(png_get_progressive_ptr(png));
}

[[noreturn]] void on_png_error(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// The header is read: every kind of pixel is asked for as 8-bit red, green, blue and alpha
// (opaque where the file has none), as Cairo's own reader asks.
void on_png_info(png_structp png, png_infop info) {
    PngRead& read = read_of(png);
    const int colour_type = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (colour_type == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (depth == 16)
        png_set_strip_16(png);
    if (depth < 8)
        png_set_packing(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (read.interlaced)
        png_set_interlace_handling(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_image_width(png, info) != static_cast<png_uint_32>(read.whole.width) ||
        png_get_image_height(png, info) != static_cast<png_uint_32>(read.whole.height) ||
        png_get_rowbytes(png, info) !=
            static_cast<std::size_t>(read.whole.width) * decoded_bytes_per_pixel)
        png_error(png, "unexpected row format");
    read.fold.emplace(read.part, read.kept, read.opaque);
    if (read.interlaced)
        read.whole_rows.resize(static_cast<std::size_t>(read.whole.count()) *
                               decoded_bytes_per_pixel);
}

void on_png_row(png_structp png, png_bytep row, png_uint_32 row_number, int) {
    PngRead& read = read_of(png);
    if (!row || row_number >= static_cast<png_uint_32>(read.whole.height))
        return;
    if (read.interlaced) {
        png_progressive_combine_row(png,
                                    read.whole_rows.data() + std::size_t{row_number} *
                                                                 std::size_t(read.whole.width) *
                                                                 decoded_bytes_per_pixel,
                                    row);
        return;
    }
    read.fold->add_row(row);
}

void on_png_end(png_structp png, png_infop) {
    read_of(png).ended = true;
}

// Hands libpng the chunks that make the pixels, until the picture is whole. Only what libpng
// allocates and plain values live here: libpng leaves through longjmp on an error.
bool feed_png(png_structp png, png_infop info, std::span<const std::uint8_t> data, PngRead& read) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    PngChunks::walk(data, [&](const PngChunks::Chunk& chunk) {
        if (chunk.decoded)
            png_process_data(png, info, const_cast<png_bytep>(chunk.bytes.data()),
                             chunk.bytes.size());
        // Nothing past the part's last row is inflated: a stream may carry any amount after it.
        const bool rows_done = !read.interlaced && read.fold && read.fold->done();
        return !rows_done && !read.ended;
    });
    return true;
}

}  // namespace

std::int64_t PngDecoder::decode_bytes(const PngChunks& chunks, PixelRect part, PixelSize kept) {
    const PixelSize whole = chunks.size();
    std::int64_t bytes = libpng_fixed_bytes + whole.width * libpng_row_bytes_per_pixel +
                         RowFold::bytes(part.size(), kept);
    if (chunks.interlaced())
        bytes += whole.count() * decoded_bytes_per_pixel;
    return bytes;
}

ImageRef PngDecoder::decode(std::span<const std::uint8_t> data,
                            const PngChunks& chunks,
                            PixelRect part,
                            PixelSize kept) {
    PngRead read{.whole = chunks.size(),
                 .part = part,
                 .kept = kept,
                 .opaque = !chunks.has_alpha(),
                 .interlaced = chunks.interlaced()};
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    if (!png)
        return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    png_set_progressive_read_fn(png, &read, on_png_info, on_png_row, on_png_end);
    const bool fed = feed_png(png, info, data, read);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!fed || !read.fold)
        return nullptr;
    if (read.interlaced) {
        if (!read.ended)
            return nullptr;
        const std::size_t row_bytes = std::size_t(read.whole.width) * decoded_bytes_per_pixel;
        for (int y = 0; y < read.whole.height; ++y)
            read.fold->add_row(read.whole_rows.data() + std::size_t(y) * row_bytes);
    }
    return read.fold->picture();
}

}  // namespace lx
