/*
 * Reads the EXIF orientation of a JPEG. It walks the marker segments after start-of-image until an
 * APP1 segment carrying the Exif signature, then looks in the first directory of its TIFF block
 * for the orientation tag. Data that does not fit this layout, or a missing tag, gives Up. Each
 * read is bounded by the span it has: TiffBlock guards the TIFF part, and explicit size checks
 * guard the segment walk.
 */
#include "platform/graphics/ExifOrientation.h"

#include "platform/graphics/JpegMarkers.h"

#include <algorithm>
#include <optional>

namespace lx {

namespace {

using jpeg_marker::end_of_image;
using jpeg_marker::start_of_image;
using jpeg_marker::start_of_scan;
constexpr std::uint8_t app1 = 0xE1;
constexpr std::uint8_t exif_signature[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint16_t tiff_magic = 42;
constexpr std::uint16_t orientation_tag = 0x0112;
constexpr std::uint16_t type_short = 3;
constexpr std::uint16_t type_long = 4;
// A directory entry holds a 2-byte tag, a 2-byte type, a 4-byte count and a 4-byte value field.
constexpr std::size_t entry_bytes = 12;

using jpeg_marker::has_no_length;

// The numbers of a TIFF block in its own byte order; a read past its end gives nothing.
class TiffBlock {
public:
    TiffBlock(std::span<const std::uint8_t> data, bool little_endian)
        : data_(data), little_endian_(little_endian) {}

    std::optional<std::uint32_t> number(std::size_t at, std::size_t bytes) const {
        // at is checked on its own first, so that size - at cannot wrap below zero.
        if (at > data_.size() || data_.size() - at < bytes)
            return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            // Bytes are accumulated most significant first, so little-endian data is read from its
            // last byte back. The bytes {0x06, 0x00} in little-endian order and {0x00, 0x06} in
            // big-endian order both give 6.
            const std::uint32_t byte = data_[at + (little_endian_ ? bytes - 1 - i : i)];
            value = (value << 8) | byte;
        }
        return value;
    }

private:
    std::span<const std::uint8_t> data_;
    bool little_endian_;
};

// The tag of the first directory of a TIFF block (what follows the Exif signature).
std::optional<ImageOrientation> orientation_in(std::span<const std::uint8_t> tiff) {
    // The first eight bytes hold a byte-order mark, the magic number and the offset of the first
    // directory.
    if (tiff.size() < 8)
        return std::nullopt;
    bool little_endian = false;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        little_endian = true;
    else if (tiff[0] != 'M' || tiff[1] != 'M')
        return std::nullopt;
    const TiffBlock block(tiff, little_endian);
    const auto magic = block.number(2, 2);
    const auto directory = block.number(4, 4);
    if (magic != tiff_magic || !directory)
        return std::nullopt;
    const auto count = block.number(*directory, 2);
    if (!count)
        return std::nullopt;
    // At most 65,535 entries, and the reads stop where the block does.
    for (std::size_t i = 0; i < *count; ++i) {
        const std::size_t entry = std::size_t{*directory} + 2 + i * entry_bytes;
        const auto tag = block.number(entry, 2);
        if (!tag)
            return std::nullopt;
        if (*tag != orientation_tag)
            continue;
        const auto type = block.number(entry + 2, 2);
        std::optional<std::uint32_t> value;
        // A short sits at the start of the 4-byte value field in both byte orders, so two bytes at
        // entry + 8 are read. Any other type leaves value empty, and the search ends with nothing.
        if (type == type_short)
            value = block.number(entry + 8, 2);
        else if (type == type_long)
            value = block.number(entry + 8, 4);
        if (!value || *value < 1 || *value > 8)
            return std::nullopt;
        // The orientations are declared in the tag's order, 1 to 8.
        return static_cast<ImageOrientation>(*value - 1);
    }
    return std::nullopt;
}

}  // namespace

ImageOrientation ExifOrientation::read(std::span<const std::uint8_t> data) {
    if (data.size() < 2 || data[0] != 0xFF || data[1] != start_of_image)
        return ImageOrientation::Up;
    std::size_t at = 2;
    // Each segment moves on by at least its two length bytes, so the walk ends with the data.
    while (at < data.size()) {
        if (data[at] != 0xFF)
            return ImageOrientation::Up;
        // Any number of 0xFF fill bytes may come before a marker.
        while (at < data.size() && data[at] == 0xFF)
            ++at;
        if (at >= data.size())
            break;
        const std::uint8_t marker = data[at++];
        // Scan data or the image's end means there are no more header segments, and a second
        // start-of-image also stops the walk.
        if (marker == start_of_scan || marker == end_of_image || marker == start_of_image)
            break;
        if (has_no_length(marker))
            continue;
        if (data.size() - at < 2)
            break;
        // The big-endian length counts its own two bytes, so a value below 2 is malformed and
        // would never move the walk forward.
        const std::size_t length = (std::size_t{data[at]} << 8) | data[at + 1];
        if (length < 2)
            break;
        if (marker == app1) {
            // The body is cut to what the data holds, so a truncated segment is still searched.
            const auto body = data.subspan(at + 2, std::min(length - 2, data.size() - at - 2));
            if (body.size() >= sizeof exif_signature &&
                std::equal(std::begin(exif_signature), std::end(exif_signature), body.begin()))
                return orientation_in(body.subspan(sizeof exif_signature))
                    .value_or(ImageOrientation::Up);
        }
        // at points at the length bytes, so adding length lands on the next marker.
        at += length;
    }
    return ImageOrientation::Up;
}

}  // namespace lx
