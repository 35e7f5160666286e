#include "platform/graphics/JpegRowDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "platform/graphics/DecodeMappings.h"
#include "platform/graphics/JpegCoefficientArrays.h"
#include "platform/graphics/RowFold.h"

namespace lx {

namespace {

constexpr int jpeg_row_channels = 4;
constexpr int jpeg_eighths = 8;
// libjpeg's structures and its Huffman, quantisation and colour tables (about 20 KB).
constexpr std::int64_t libjpeg_fixed_bytes = 64 * 1024;
// What libjpeg holds of each component between the file and the rows it hands over: a row of
// its units of decoding (up to eight rows of samples for each vertical sampling factor) with
// the rows above and below it, for smooth upsampling, and the upsampled rows.
constexpr std::int64_t libjpeg_rows_per_sampling = 3 * 8 + 1;
// A component's rows run on to its last whole block.
constexpr std::int64_t libjpeg_row_slack = 32;
// A stop behind the bound on the scans' work, as libjpeg-turbo's own tools set one.
constexpr int libjpeg_most_scans = 500;

struct JpegErrors {
    // First, so that libjpeg's pointer to it is a pointer to the whole.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void on_jpeg_error(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// A warning (a file cut short, stray bytes before a marker) still leaves a picture: nothing
// is printed.
void on_jpeg_message(j_common_ptr) {}

void on_jpeg_progress(j_common_ptr info) {
    if (info->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > libjpeg_most_scans)
        info->err->error_exit(info);
}

// A picture of `whole` pixels decoded at `eighths` of its size, as libjpeg rounds it.
PixelSize eighths_of(PixelSize whole, int eighths) {
    auto side = [eighths](int pixels) {
        return static_cast<int>((std::int64_t{pixels} * eighths + jpeg_eighths - 1) / jpeg_eighths);
    };
    return {side(whole.width), side(whole.height)};
}

// The fewest eighths that are `enough`: the fewer, the less the inverse DCT computes.
template <typename Enough>
int fewest_eighths(Enough enough) {
    for (int eighths = 1; eighths < jpeg_eighths; ++eighths) {
        if (enough(eighths))
            return eighths;
    }
    return jpeg_eighths;
}

// `part` of a picture of `whole` pixels in the picture decoded at `eighths`: the decoded pixels
// it touches.
PixelRect part_at(PixelSize whole, PixelRect part, int eighths) {
    const PixelSize scaled = eighths_of(whole, eighths);
    auto low = [eighths](int at) {
        return static_cast<int>(std::int64_t{at} * eighths / jpeg_eighths);
    };
    auto high = [eighths](int at, int side) {
        return std::min(
            side, static_cast<int>((std::int64_t{at} * eighths + jpeg_eighths - 1) / jpeg_eighths));
    };
    const int left = low(part.x);
    const int top = low(part.y);
    return {left, top, high(part.right(), scaled.width) - left,
            high(part.bottom(), scaled.height) - top};
}

// The fewest eighths at which `part` still covers `kept`.
int eighths_for(PixelSize whole, PixelRect part, PixelSize kept) {
    return fewest_eighths([&](int eighths) {
        const PixelRect scaled = part_at(whole, part, eighths);
        return scaled.width >= kept.width && scaled.height >= kept.height;
    });
}

// Turns a row of CMYK pixels into red, green, blue and opaque alpha in place. Adobe's files
// store the inks inverted (0 is full ink), as nearly every CMYK JPEG is written; others store
// them as they are.
void cmyk_row_to_rgba(std::uint8_t* pixel, int width, bool inverted) {
    auto left = [inverted](std::uint32_t ink) { return inverted ? ink : 255 - ink; };
    for (int x = 0; x < width; ++x, pixel += jpeg_row_channels) {
        const std::uint32_t black = left(pixel[3]);
        auto channel = [black](std::uint32_t value) {
            return static_cast<std::uint8_t>((value * black + 127) / 255);
        };
        pixel[0] = channel(left(pixel[0]));
        pixel[1] = channel(left(pixel[1]));
        pixel[2] = channel(left(pixel[2]));
        pixel[3] = 0xFF;
    }
}

struct JpegRead {
    std::span<const std::uint8_t> data;
    const JpegHeader& header;
    int eighths;
    PixelSize decoded;
    // The decoded pixels kept.
    PixelRect part;
    RowFold& fold;
    // One decoded row, of which libjpeg fills the part's blocks.
    std::uint8_t* row;
};

// Decodes the part's rows into the fold. Only plain values and what libjpeg allocates live here:
// libjpeg leaves through longjmp on an error, and `info` is destroyed by the caller whatever
// happened.
bool read_jpeg_rows(jpeg_decompress_struct& info,
                    JpegErrors& errors,
                    jpeg_progress_mgr& progress,
                    JpegCoefficientArrays& coefficients,
                    const JpegRead& read) {
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&info);
    coefficients.serve(info);
    info.progress = &progress;
    jpeg_mem_src(&info, read.data.data(), static_cast<unsigned long>(read.data.size()));
    jpeg_read_header(&info, TRUE);
    // The decode was priced from the header: libjpeg must read the same picture, holding no
    // coefficients the price left out.
    const PixelSize whole = read.header.size();
    if (info.image_width != static_cast<JDIMENSION>(whole.width) ||
        info.image_height != static_cast<JDIMENSION>(whole.height) ||
        (jpeg_has_multiple_scans(&info) && !read.header.keeps_all_coefficients()))
        return false;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBX;
    info.scale_num = static_cast<unsigned>(read.eighths);
    info.scale_denom = jpeg_eighths;
    jpeg_calc_output_dimensions(&info);
    if (info.output_width != static_cast<JDIMENSION>(read.decoded.width) ||
        info.output_height != static_cast<JDIMENSION>(read.decoded.height) ||
        info.output_components != jpeg_row_channels)
        return false;
    jpeg_start_decompress(&info);
    // libjpeg widens the columns asked for to its blocks' edges; they land in the row where
    // they stand in the picture, so the fold finds the part's columns where it looks.
    JDIMENSION left = static_cast<JDIMENSION>(read.part.x);
    JDIMENSION width = static_cast<JDIMENSION>(read.part.width);
    if (width < info.output_width)
        jpeg_crop_scanline(&info, &left, &width);
    const JDIMENSION above = static_cast<JDIMENSION>(read.part.y);
    if (above > 0 && jpeg_skip_scanlines(&info, above) != above)
        return false;
    read.fold.skip_rows(read.part.y);
    JSAMPROW row = read.row + std::size_t{left} * jpeg_row_channels;
    while (!read.fold.done()) {
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
        if (cmyk)
            cmyk_row_to_rgba(row, static_cast<int>(width), read.header.adobe());
        read.fold.add_row(read.row);
    }
    return true;
}

}  // namespace

PixelSize JpegRowDecoder::decoded_size(PixelSize whole, PixelSize kept) {
    return eighths_of(whole, eighths_for(whole, PixelRect::whole(whole), kept));
}

PixelSize JpegRowDecoder::shrunk_size(PixelSize whole, int min_short_side) {
    return eighths_of(whole, fewest_eighths([&](int eighths) {
                          const PixelSize scaled = eighths_of(whole, eighths);
                          return std::min(scaled.width, scaled.height) >= min_short_side;
                      }));
}

std::int64_t JpegRowDecoder::decode_bytes(const JpegHeader& header, PixelSize kept) {
    return decode_bytes(header, PixelRect::whole(header.size()), kept);
}

std::int64_t JpegRowDecoder::decode_bytes(const JpegHeader& header,
                                          PixelRect part,
                                          PixelSize kept) {
    const int eighths = eighths_for(header.size(), part, kept);
    const PixelSize decoded = eighths_of(header.size(), eighths);
    // libjpeg sizes its rows for the whole width, however few columns it decodes.
    const std::int64_t libjpeg_rows = std::int64_t{header.components()} *
                                      header.most_vertical_sampling() * libjpeg_rows_per_sampling *
                                      (decoded.width + libjpeg_row_slack);
    return libjpeg_fixed_bytes + libjpeg_rows + header.coefficient_bytes() +
           std::int64_t{decoded.width} * jpeg_row_channels +
           RowFold::bytes(part_at(header.size(), part, eighths).size(), kept);
}

ImageRef JpegRowDecoder::decode(std::span<const std::uint8_t> data,
                                const JpegHeader& header,
                                PixelSize kept) {
    return decode(data, header, PixelRect::whole(header.size()), kept);
}

ImageRef JpegRowDecoder::decode(std::span<const std::uint8_t> data,
                                const JpegHeader& header,
                                PixelRect part,
                                PixelSize kept,
                                std::optional<DecodeMappings::Block> coefficient_block) {
    if (!header.work_within_bounds(data))
        return nullptr;
    const int eighths = eighths_for(header.size(), part, kept);
    const PixelSize decoded = eighths_of(header.size(), eighths);
    const PixelRect decoded_part = part_at(header.size(), part, eighths);
    // Declared first, so that the coefficients go back before the burst ends: they are kept for
    // the next decode while another one is on its way.
    const DecodeMappings::Burst burst = DecodeMappings::shared().start_burst();
    JpegCoefficientArrays coefficients(DecodeMappings::shared(), std::move(coefficient_block));
    RowFold fold(decoded_part, kept, true);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(decoded.width) * jpeg_row_channels);
    JpegErrors errors{};
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = on_jpeg_error;
    errors.manager.output_message = on_jpeg_message;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = on_jpeg_progress;
    const bool read = read_jpeg_rows(info, errors, progress, coefficients,
                                     {.data = data,
                                      .header = header,
                                      .eighths = eighths,
                                      .decoded = decoded,
                                      .part = decoded_part,
                                      .fold = fold,
                                      .row = row.data()});
    jpeg_destroy_decompress(&info);
    return read ? fold.picture() : nullptr;
}

}  // namespace lx
