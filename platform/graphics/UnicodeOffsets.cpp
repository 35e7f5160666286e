#include "platform/graphics/UnicodeOffsets.h"

#include <algorithm>
#include <cstdint>

namespace lx {

namespace {

// Length of the valid, non-NUL UTF-8 sequence at the start of `s`, or 0 when it is invalid.
std::size_t valid_sequence_length(std::string_view s) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    auto continuation = [&](std::size_t i) { return i < s.size() && (byte(i) & 0xC0) == 0x80; };
    std::uint8_t lead = byte(0);
    if (lead == 0)
        return 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        if (lead == 0xE0 && byte(1) < 0xA0)
            return 0;  // overlong
        if (lead == 0xED && byte(1) >= 0xA0)
            return 0;  // UTF-16 surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        if (lead == 0xF0 && byte(1) < 0x90)
            return 0;  // overlong
        if (lead == 0xF4 && byte(1) >= 0x90)
            return 0;  // beyond U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace

bool is_clean_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = valid_sequence_length(text.substr(i));
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::string sanitized_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = valid_sequence_length(text.substr(i));
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

UnicodeOffsets::UnicodeOffsets(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        utf16_starts_.push_back(units);
        byte_starts_.push_back(i);
        auto lead = static_cast<std::uint8_t>(utf8[i]);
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
    if (round_up && utf16_starts_[index] != utf16_offset)
        ++index;
    return byte_starts_[index];
}

std::size_t UnicodeOffsets::utf16_offset(std::size_t byte_offset) const {
    if (byte_offset >= byte_length())
        return utf16_length();
    auto after = std::upper_bound(byte_starts_.begin(), byte_starts_.end(), byte_offset);
    return utf16_starts_[std::size_t(after - byte_starts_.begin()) - 1];
}

}  // namespace lx
