#pragma once

#include <cstdint>
#include <span>

#include "platform/graphics/Image.h"
#include "platform/graphics/PixelRect.h"
#include "platform/graphics/PngChunks.h"

namespace lx {

// Decodes a PNG with libpng a row at a time, folding the rows into the size the picture is kept
// at as they come (RowFold): the kept pixels, a few rows and the inflater's window are all it
// holds, however large the picture. An interlaced picture comes in passes over the whole of it,
// so it is put together whole first and folded after. libpng reads only the chunks that make
// the pixels (PngChunks), and nothing after the last row's data. Any thread.
class PngDecoder {
public:
    PngDecoder() = delete;

    // `part` of the picture kept at `kept` (no larger than the part), opaque unless it carries
    // transparency; nothing for a file that does not decode. The rows above the part are read
    // and fold into nothing; nothing after its last row is read.
    static ImageRef decode(std::span<const std::uint8_t> data,
                           const PngChunks& chunks,
                           PixelRect part,
                           PixelSize kept);
    // What `decode` allocates, from the chunks alone.
    static std::int64_t decode_bytes(const PngChunks& chunks, PixelRect part, PixelSize kept);
};

}  // namespace lx
