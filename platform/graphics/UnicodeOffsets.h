#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lx {

// Maps between UTF-16 offsets (as the platform counts text positions) and byte offsets of a
// UTF-8 text. The text must be valid UTF-8 (see sanitized_utf8).
class UnicodeOffsets {
public:
    explicit UnicodeOffsets(std::string_view utf8);

    std::size_t utf16_length() const { return utf16_starts_.back(); }
    std::size_t byte_length() const { return byte_starts_.back(); }

    // Byte offset of a UTF-16 offset, clamped to the text. An offset inside a surrogate pair
    // moves to the start of its character, or past it when round_up is set.
    std::size_t byte_offset(std::size_t utf16_offset, bool round_up = false) const;
    // UTF-16 offset of a byte offset, clamped; a byte inside a character counts as its start.
    std::size_t utf16_offset(std::size_t byte_offset) const;

private:
    // Start of every character in both units, plus the end of the text.
    std::vector<std::size_t> utf16_starts_;
    std::vector<std::size_t> byte_starts_;
};

// The text with every ill-formed UTF-8 part (as Text reads them) and every NUL replaced by
// U+FFFD, so Pango lays out exactly the characters that Text counts, one for one, and each
// composed character cut to its first Text::max_composed_code_points code points (the rest
// become invisible word joiners, UTF-16 positions unchanged): a character of 50,000 marks would
// otherwise hold up its layout for seconds.
std::string sanitized_utf8(std::string_view text);
// Well-formed, without NUL and without an outsized composed character: what Pango takes as it
// stands.
bool is_clean_utf8(std::string_view text);

}  // namespace lx
