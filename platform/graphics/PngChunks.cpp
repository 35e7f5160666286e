/*
 * Reads a PNG's chunk structure without inflating anything. `walk` walks the data in order, and
 * `chunk_at` bounds each step by the bytes given. `read` runs that walk once: it takes the size,
 * interlacing and alpha from the first chunk after the signature, which must be a header, and then
 * looks for a transparency chunk and image data.
 */
#include "platform/graphics/PngChunks.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lx {

namespace {

constexpr std::uint8_t png_signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Length, type and check value around a chunk's body.
constexpr std::size_t chunk_frame_bytes = 12;
constexpr std::size_t header_body_bytes = 13;
// The format's own limit on a length or a side.
constexpr std::uint32_t png_format_max = 0x7FFFFFFF;
constexpr int colour_type_alpha_bit = 4;

std::uint32_t read_u32_big_endian(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

bool chunk_is(const PngChunks::Chunk& chunk, const char (&type)[5]) {
    // The type sits after the four length bytes, at offsets 4 to 7 of the chunk.
    return std::memcmp(chunk.bytes.data() + 4, type, 4) == 0;
}

// The chunks that make the pixels; every other is passed over.
bool is_decoded(std::span<const std::uint8_t> type) {
    static constexpr std::array<const char*, 5> decoded = {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"};
    return std::any_of(decoded.begin(), decoded.end(),
                       [&](const char* name) { return std::memcmp(type.data(), name, 4) == 0; });
}

}  // namespace

bool PngChunks::is_png(std::span<const std::uint8_t> data) {
    return data.size() >= kSignatureBytes &&
           std::equal(std::begin(png_signature), std::end(png_signature), data.begin());
}

std::optional<PngChunks::Chunk> PngChunks::chunk_at(std::span<const std::uint8_t> data,
                                                    std::size_t at) {
    // Checking `at` first keeps the subtraction from wrapping; a chunk needs at least its 12 frame
    // bytes, so 10 bytes left at `at` give nothing.
    if (at > data.size() || data.size() - at < chunk_frame_bytes)
        return std::nullopt;
    const std::uint32_t length = read_u32_big_endian(&data[at]);
    // Comparing against what remains, not `at + 12 + length`, keeps a huge length from overflowing
    // the sum.
    if (length > png_format_max || data.size() - at - chunk_frame_bytes < length)
        return std::nullopt;
    const auto bytes = data.subspan(at, chunk_frame_bytes + length);
    return Chunk{bytes, is_decoded(bytes.subspan(4, 4))};
}

std::optional<PngChunks> PngChunks::read(std::span<const std::uint8_t> data) {
    std::optional<PngChunks> header;
    bool first = true;
    bool has_image_data = false;
    bool broken = false;
    walk(data, [&](const Chunk& chunk) {
        // The walk's first visit is the signature, the only chunk that starts where the data does.
        if (chunk.bytes.data() == data.data())
            return true;  // the signature
        if (first) {
            first = false;
            // A header body is exactly 13 bytes, so the whole chunk must be 25.
            broken = !chunk_is(chunk, "IHDR") ||
                     chunk.bytes.size() != chunk_frame_bytes + header_body_bytes;
            if (broken)
                return false;
            const std::uint8_t* body = chunk.bytes.data() + 8;
            const std::uint32_t width = read_u32_big_endian(body);
            const std::uint32_t height = read_u32_big_endian(body + 4);
            // Bounding both sides by 0x7FFFFFFF lets the casts to int below keep their value.
            if (width == 0 || height == 0 || width > png_format_max || height > png_format_max) {
                broken = true;
                return false;
            }
            const int colour_type = body[9];
            header.emplace();
            header->size_ = {static_cast<int>(width), static_cast<int>(height)};
            header->has_alpha_ = (colour_type & colour_type_alpha_bit) != 0;
            header->interlaced_ = body[12] != 0;
            return true;
        }
        // The header is always set here: a broken first chunk stopped the walk before any later
        // visit.
        if (chunk_is(chunk, "tRNS"))
            header->has_alpha_ = true;
        else if (chunk_is(chunk, "IDAT"))
            has_image_data = true;
        return true;
    });
    // A truncated file that never reaches image data, or data that is no PNG, gives nothing.
    if (broken || !has_image_data)
        return std::nullopt;
    return header;
}

}  // namespace lx
