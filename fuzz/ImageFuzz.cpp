#include <cstdint>
#include <limits>
#include <span>

#include "fuzz/FuzzSupport.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/JpegHeader.h"
#include "platform/graphics/PngChunks.h"

// PNG and JPEG decoding of downloaded pictures (game images, banners, photos), whole and
// shrunk to a thumbnail's side, and what is read before a decode: sizes, decode costs, a JPEG's
// passes over its blocks, a PNG's chunks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const auto declared = lx::Image::pixel_size(bytes);
    const auto shrunk_size = lx::Image::decoded_size(bytes, 150);
    if (shrunk_size) {
        LX_FUZZ_CHECK(declared && shrunk_size->width > 0 && shrunk_size->height > 0);
        LX_FUZZ_CHECK(shrunk_size->count() <= declared->count());
    }
    // What a decode costs covers at least its pixels.
    if (const auto cost = lx::Image::decode_bytes(bytes, 150)) {
        // A header may claim more pixels than a count of bytes holds: the cost then stands at
        // the largest there is.
        constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
        LX_FUZZ_CHECK(shrunk_size && (*cost == most || *cost / 4 >= shrunk_size->count()));
        if (const auto header = lx::JpegHeader::read(bytes)) {
            LX_FUZZ_CHECK(header->coefficient_bytes() >= 0);
            const auto passes = header->block_passes(bytes);
            LX_FUZZ_CHECK(!passes || *passes >= 0);
        }
    }
    // A PNG's chunks follow each other from the signature, each within the data.
    std::size_t next = 0;
    lx::PngChunks::walk(bytes, [&](const lx::PngChunks::Chunk& chunk) {
        LX_FUZZ_CHECK(chunk.bytes.data() == data + next && next + chunk.bytes.size() <= size);
        next += chunk.bytes.size();
        return true;
    });
    auto image = lx::Image::from_data(bytes);
    if (image) {
        LX_FUZZ_CHECK(image->pixel_width() > 0 && image->pixel_height() > 0);
        LX_FUZZ_CHECK(image->pixel_width() <= 32767 && image->pixel_height() <= 32767);
        LX_FUZZ_CHECK(declared && declared->width == image->pixel_width() &&
                      declared->height == image->pixel_height());
    }
    auto shrunk = lx::Image::from_data_scaled(bytes, 150);
    if (shrunk) {
        LX_FUZZ_CHECK(shrunk_size && shrunk->pixel_width() == shrunk_size->width &&
                      shrunk->pixel_height() == shrunk_size->height);
    }
    return 0;
}
