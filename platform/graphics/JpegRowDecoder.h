#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/graphics/DecodeMappings.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/JpegHeader.h"
#include "platform/graphics/PixelRect.h"

namespace lx {

// Decodes a JPEG with libjpeg a row at a time, shrinking in its inverse DCT by the smallest
// eighth that still covers the size the picture is kept at, and folding the rows into that
// size as they come (RowFold): a sequential JPEG holds the kept pixels and a few rows however
// large it is; a progressive one comes in scans over the whole picture, so it holds its
// coefficients first (JpegHeader::coefficient_bytes), then the same. CMYK and YCCK are
// converted, the inks taken as inverted where an Adobe segment says so. A file whose scans
// pass over its blocks more than a photo's progression does is not decoded
// (JpegHeader::work_within_bounds; PictureDecoder prices it as too large first), nor one of
// more than 500 scans; a file cut short decodes with what it has, and nothing after the last
// row is read. Any thread.
class JpegRowDecoder {
public:
    JpegRowDecoder() = delete;

    // The picture kept at `kept` (no larger than the whole), opaque; nothing for a file that
    // does not decode, or that libjpeg reads otherwise than `header` was read (its size, or
    // coefficients held that the header did not count).
    static ImageRef decode(std::span<const std::uint8_t> data,
                           const JpegHeader& header,
                           PixelSize kept);
    // Only `part` of the picture, kept at `kept` (no larger than the part): libjpeg decodes the
    // columns of the part's blocks alone, passes over the rows above it without decoding them
    // and stops after its last row. A progressive one's coefficients go in `coefficient_block`
    // when the caller took one for them (from DecodeMappings::shared()).
    static ImageRef decode(std::span<const std::uint8_t> data,
                           const JpegHeader& header,
                           PixelRect part,
                           PixelSize kept,
                           std::optional<DecodeMappings::Block> coefficient_block = std::nullopt);
    // What `decode` allocates, from the header alone.
    static std::int64_t decode_bytes(const JpegHeader& header, PixelSize kept);
    static std::int64_t decode_bytes(const JpegHeader& header, PixelRect part, PixelSize kept);
    // The size libjpeg decodes a picture of `whole` pixels at to keep `kept`: shrunk by the
    // smallest of its eighths that still covers `kept`.
    static PixelSize decoded_size(PixelSize whole, PixelSize kept);
    // The size a picture of `whole` pixels decodes at to keep `min_short_side` pixels on its
    // shorter side: shrunk by the smallest eighth that still does (whole when none does).
    static PixelSize shrunk_size(PixelSize whole, int min_short_side);
};

}  // namespace lx
