/*
 * Converts UTF-8 text to UTF-16 units and keeps, for each unit, the byte offset where its code
 * point starts, plus a final entry for the byte length. TextRange positions then map to ByteRange
 * slices of the UTF-8 string.
 */
#include "platform/foundation/Utf16Text.h"

#include <algorithm>

#include "platform/foundation/Text.h"

namespace lx {

Utf16Text::Utf16Text(std::string_view utf8) {
    units_.reserve(utf8.size());
    byte_offsets_.reserve(utf8.size() + 1);
    std::size_t offset = 0;
    while (offset < utf8.size()) {
        const std::size_t start = offset;
        const char32_t c = Text::decode_next(utf8, offset);
        if (c > 0xFFFF) {
            // The two units of a pair share one byte offset: U+1F600 gives D83D DE00, and 0xD7C0 +
            // (c >> 10) equals 0xD800 + ((c - 0x10000) >> 10).
            units_.push_back(static_cast<char16_t>(0xD7C0 + (c >> 10)));
            units_.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
            byte_offsets_.push_back(start);
        } else {
            units_.push_back(static_cast<char16_t>(c));
        }
        byte_offsets_.push_back(start);
    }
    byte_offsets_.push_back(utf8.size());
}

std::size_t Utf16Text::byte_offset(std::size_t utf16_index) const {
    // Indexes past the end clamp to the text's byte length.
    return byte_offsets_[std::min(utf16_index, units_.size())];
}

// For "a😀", the offsets are [0,1,1,5]; the range {1,1} ends mid-pair, and grows to bytes {1,4}. A
// start on a low surrogate maps to the start of its pair.
ByteRange Utf16Text::byte_range(TextRange range) const {
    const std::size_t first = std::min(range.location, length());
    std::size_t last = first + std::min(range.length, length() - first);
    // An end between the two units of a surrogate pair keeps the whole pair.
    if (last < length() && last > first && byte_offsets_[last] == byte_offsets_[last - 1])
        ++last;
    const std::size_t start = byte_offsets_[first];
    return {start, byte_offsets_[last] - start};
}

}  // namespace lx
