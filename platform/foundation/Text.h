#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/TextRange.h"

namespace lx {

// Operations on UTF-8 texts that answer the way the phone platform's strings do.
//
// Texts are stored as UTF-8 std::string; the platform counts them in UTF-16 code units, so
// lengths, indices and ranges (TextRange) handed to or from these operations are UTF-16 unless
// a name says bytes. Ill-formed UTF-8 never fails an operation: it reads as one U+FFFD per
// maximal ill-formed subpart (as ICU's converters read it). See docs/text.md.
class Text {
public:
    Text() = delete;

    // UTF-8 and UTF-16

    static bool is_valid_utf8(std::string_view text);
    // Decodes the code point at byte `offset` and moves `offset` past it; an ill-formed
    // sequence reads as U+FFFD. `offset` must be below text.size().
    static char32_t decode_next(std::string_view text, std::size_t& offset);
    static void append_utf8(std::string& out, char32_t code_point);
    static std::u16string to_utf16(std::string_view text);
    // A lone surrogate becomes U+FFFD.
    static std::string from_utf16(std::u16string_view text);

    static std::size_t utf16_length(std::string_view text);
    // Byte offset of a UTF-16 index: clamped to the text; an index between the two units of
    // a surrogate pair gives the pair's start.
    static std::size_t byte_offset_for_utf16(std::string_view text, std::size_t utf16_index);
    // UTF-16 index of a byte offset: clamped to the text; an offset inside a multi-byte
    // sequence gives the sequence's start.
    static std::size_t utf16_offset_for_byte(std::string_view text, std::size_t byte_offset);
    // Clamped to the text and widened to whole code points.
    static ByteRange byte_range_for_utf16(std::string_view text, TextRange range);
    static TextRange utf16_range_for_bytes(std::string_view text, ByteRange range);
    // The text of a UTF-16 range, clamped to the text and widened to whole code points.
    static std::string substring(std::string_view text, TextRange range);

    // Composed character sequences: what a reader sees as one character (a letter with its
    // combining marks, an emoji with modifiers, a ZWJ sequence, a flag): Unicode extended
    // grapheme clusters. Counts, cursor moves and cuts that must not split a character use
    // these.

    static std::vector<TextRange> composed_ranges(std::string_view text);
    static std::size_t composed_count(std::string_view text);
    // The sequence that holds a UTF-16 index; an index at or past the end gives the empty
    // range at the end.
    static TextRange composed_range_at(std::string_view text, std::size_t utf16_index);
    // The range widened to whole sequences at both ends (an empty range moves to the start of
    // the sequence that holds it).
    static TextRange composed_range_for_range(std::string_view text, TextRange range);
    // The first `count` sequences.
    static std::string composed_prefix(std::string_view text, std::size_t count);

    // The most code points one composed character may hold: its first and 30 more, the bound
    // Unicode's stream-safe text format (UAX #15) puts on combining marks in a row. Real text
    // stays far below it (a letter with its marks, an emoji family with skin tones, a Hangul
    // syllable in jamo); a character past it is made to stall what lays it out.
    static constexpr std::size_t max_composed_code_points = 31;
    // Whether some composed character holds more than max_composed_code_points code points.
    static bool has_outsized_composed(std::string_view text);
    // The text with every code point past the first max_composed_code_points of a composed
    // character replaced by U+2060 WORD JOINER, one for each UTF-16 unit it took: UTF-16
    // positions stay where they were, and what was cut draws as nothing.
    static std::string bounded_composed(std::string_view text);

    // White space. "Whitespace and newlines" is Unicode White_Space: the space separators,
    // the line and paragraph separators, tab, U+000A to U+000D and U+0085. "Whitespace" alone
    // is the space separators and tab (U+3000, the ideographic space, is a space separator).

    static bool is_whitespace_or_newline(char32_t c);
    static bool is_whitespace(char32_t c);
    static std::string trim(std::string_view text);
    static std::string trim_whitespace(std::string_view text);
    static bool is_blank(std::string_view text);  // empty or whitespace and newlines only

    // Letter case, with Unicode's locale-independent mappings ("ß" upper-cases to "SS").

    static std::string lowercase(std::string_view text);
    static std::string uppercase(std::string_view text);
    // Compares the case-folded texts by code point: -1, 0 or 1.
    static int compare_case_insensitive(std::string_view a, std::string_view b);
    static bool equals_case_insensitive(std::string_view a, std::string_view b);
    // The first occurrence of `needle` at or after byte `from`, ignoring case; the match covers
    // whole code points of `text`. Nothing for an empty needle.
    static std::optional<ByteRange> find_case_insensitive(std::string_view text,
                                                          std::string_view needle,
                                                          std::size_t from = 0);

    // Numbers. The platform's integer value of a text: leading whitespace and newlines are
    // skipped, then an optional "+" or "-" and the ASCII digits up to the first other
    // character are read; no digits give 0; a value out of range saturates at the type's
    // limits. `leading_integer` is the 32-bit reading, `leading_integer64` the 64-bit one.

    static std::int32_t leading_integer(std::string_view text);
    static std::int64_t leading_integer64(std::string_view text);

    // Replacing, splitting and joining. An empty target or separator matches nothing.

    static std::string replace_all(std::string_view text,
                                   std::string_view target,
                                   std::string_view replacement);
    static std::string replace_all_case_insensitive(std::string_view text,
                                                    std::string_view target,
                                                    std::string_view replacement);
    // The pieces between separators, empty ones included: "a;;b" gives "a", "", "b"; the
    // empty text gives one empty piece.
    static std::vector<std::string> split(std::string_view text, std::string_view separator);
    static std::string join(const std::vector<std::string>& parts, std::string_view separator);
};

}  // namespace lx
