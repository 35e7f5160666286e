/*
 * Cleans UTF-8 before layout and maps offsets between UTF-8 bytes and UTF-16 units. The table
 * records each character's start in both units, plus a final entry for the end. Both lists rise
 * together, so each conversion is a binary search in one list and a read from the other.
 */
#include "platform/graphics/UnicodeOffsets.h"

#include <algorithm>
#include <cstdint>

#include "platform/foundation/Text.h"

namespace lx {

// Clean means no NUL byte, valid UTF-8 and no outsized composed sequence.
bool is_clean_utf8(std::string_view text) {
    return text.find('\0') == std::string_view::npos && Text::is_valid_utf8(text) &&
           !Text::has_outsized_composed(text);
}

std::string sanitized_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        char32_t c = Text::decode_next(text, offset);
        // decode_next advances offset; a NUL becomes U+FFFD.
        Text::append_utf8(out, c == 0 ? U'\uFFFD' : c);
    }
    return Text::bounded_composed(out);
}

UnicodeOffsets::UnicodeOffsets(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        utf16_starts_.push_back(units);
        byte_starts_.push_back(i);
        auto lead = static_cast<std::uint8_t>(utf8[i]);
        // The lead byte sets the length. Four-byte characters take two UTF-16 units: for "aé" plus
        // an emoji, bytes start at 0, 1 and 3 and units at 0, 1 and 2, ending at byte 7 and unit
        // 4.
        std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        units += n == 4 ? 2 : 1;
        i += n;
    }
    utf16_starts_.push_back(units);
    byte_starts_.push_back(utf8.size());
}

std::size_t UnicodeOffsets::byte_offset(std::size_t utf16_offset, bool round_up) const {
    if (utf16_offset >= utf16_length())
        return byte_length();
    // The first character starting after the offset; the one before it contains the offset.
    auto after = std::upper_bound(utf16_starts_.begin(), utf16_starts_.end(), utf16_offset);
    std::size_t index = std::size_t(after - utf16_starts_.begin()) - 1;
    // Offset 3 falls inside that emoji's pair, which starts at 2: rounding down gives byte 3,
    // rounding up gives byte 7.
    if (round_up && utf16_starts_[index] != utf16_offset)
        ++index;
    return byte_starts_[index];
}

std::size_t UnicodeOffsets::utf16_offset(std::size_t byte_offset) const {
    if (byte_offset >= byte_length())
        return utf16_length();
    auto after = std::upper_bound(byte_starts_.begin(), byte_starts_.end(), byte_offset);
    // A byte inside a character maps to that character's start: byte 2, inside é, gives 1.
    return utf16_starts_[std::size_t(after - byte_starts_.begin()) - 1];
}

}  // namespace lx
