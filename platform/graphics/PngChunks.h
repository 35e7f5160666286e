#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/graphics/Image.h"

namespace lx {

// What a PNG's chunks say before anything is inflated: its size, its pixel format, and which
// chunks a decode reads. The walk goes from the signature to the end chunk (or the data's end),
// chunk by chunk, never past the bytes given. A decode reads only the chunks that make the
// pixels (the header, the palette, its transparency, the image data and the end): text,
// compressed text (zTXt, iTXt), colour profiles (iCCP), Exif and anything unknown are passed
// over unread, so a file of a thousand compressed chunks costs what its pixels cost.
class PngChunks {
public:
    // One chunk, whole: length, type, body and check value.
    struct Chunk {
        std::span<const std::uint8_t> bytes;
        bool decoded = false;
    };

    // Nothing for data that is no PNG, whose first chunk is no well-formed header, or that
    // holds no image data.
    static std::optional<PngChunks> read(std::span<const std::uint8_t> data);

    PixelSize size() const { return size_; }
    bool interlaced() const { return interlaced_; }
    // Whether its pixels carry transparency: an alpha channel or a transparency chunk.
    bool has_alpha() const { return has_alpha_; }

    // The signature, then each chunk up to the end chunk (included) or the data's end, in
    // order, as `visit(Chunk)`; a visit that returns false stops the walk.
    template <typename Visit>
    static void walk(std::span<const std::uint8_t> data, Visit&& visit);

    // Whether the data starts with a PNG's signature.
    static bool is_png(std::span<const std::uint8_t> data);

    static constexpr std::size_t kSignatureBytes = 8;

private:
    // The chunk starting at `at`, or nothing where the data ends before it does.
    static std::optional<Chunk> chunk_at(std::span<const std::uint8_t> data, std::size_t at);

    PixelSize size_;
    bool interlaced_ = false;
    bool has_alpha_ = false;
};

template <typename Visit>
void PngChunks::walk(std::span<const std::uint8_t> data, Visit&& visit) {
    if (!is_png(data) || !visit(Chunk{data.first(kSignatureBytes), true}))
        return;
    std::size_t at = kSignatureBytes;
    while (const auto chunk = chunk_at(data, at)) {
        if (!visit(*chunk))
            return;
        // The end chunk is the last a decode reads; what follows it is not the picture's.
        if (chunk->bytes[4] == 'I' && chunk->bytes[5] == 'E' && chunk->bytes[6] == 'N' &&
            chunk->bytes[7] == 'D')
            return;
        at += chunk->bytes.size();
    }
}

}  // namespace lx
