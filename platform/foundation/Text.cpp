/*
 * UTF-8 text helpers for the rest of the program: validation, decoding and encoding one code point
 * at a time, mapping between byte offsets and UTF-16 indices, composed character boundaries from
 * ICU's break iterator, case mapping, folding and comparison, trimming, integer parsing, and plain
 * or case-insensitive find, replace and split. Most functions walk the text with decode_next,
 * which turns each ill-formed sequence into U+FFFD and always advances. The composed functions
 * convert to UTF-16 once and work from the boundary list of composed_boundaries, whose first entry
 * is 0 and whose last is the length. Case-insensitive search builds a FoldedText that maps folded
 * units back to source bytes.
 */
#include "platform/foundation/Text.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/foundation/Utf16Text.h"

namespace lx {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Code points above U+FFFF take a surrogate pair; every other one, U+FFFD from ill-formed bytes
// included, takes one unit.
std::size_t utf16_units(char32_t c) {
    return c > 0xFFFF ? 2 : 1;
}

// The UTF-16 index of a byte offset; an offset inside a multi-byte sequence moves to the
// sequence's start, or past its end when `round_up`.
std::size_t utf16_index_of_byte(std::string_view text, std::size_t byte_offset, bool round_up) {
    std::size_t units = 0;
    std::size_t offset = 0;
    while (offset < text.size() && offset < byte_offset) {
        const char32_t c = Text::decode_next(text, offset);
        // decode_next moved past byte_offset, so the offset fell inside this sequence. Without
        // round_up the index of its first unit is kept; with it, its units are counted and the
        // loop ends past it. Example: in "aé" (é is two bytes), byte 2 gives 1 rounding down and 2
        // rounding up.
        if (byte_offset < offset && !round_up)
            return units;
        units += utf16_units(c);
    }
    // An offset at or past the end gives the text's whole UTF-16 length.
    return units;
}

// Unicode's character break iterator, one per thread: creating one costs far more than
// using it, and an iterator may not be shared between threads.
icu::BreakIterator* character_break_iterator() {
    // The lambda runs once per thread; a failed creation leaves that thread a null pointer, and
    // composed_boundaries then falls back to code point boundaries.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

// The UTF-16 indices where composed character sequences begin, then the length.
std::vector<std::size_t> composed_boundaries(const std::u16string& units) {
    // Starting with 0 keeps the list one longer than the number of composed characters, so an
    // empty text yields {0} and a count of zero.
    std::vector<std::size_t> boundaries{0};
    if (units.empty())
        return boundaries;
    icu::BreakIterator* iterator = character_break_iterator();
    UErrorCode status = U_ZERO_ERROR;
    UText text = UTEXT_INITIALIZER;
    // The UText wraps the caller's units, so `units` must outlive the iteration; utext_close below
    // releases the wrapper.
    utext_openUChars(&text, units.data(), static_cast<int64_t>(units.size()), &status);
    if (iterator)
        iterator->setText(&text, status);
    if (iterator && U_SUCCESS(status)) {
        // next() returns each boundary after the start, the last being the length, so together
        // with the leading 0 the list is complete.
        for (int32_t b = iterator->next(); b != icu::BreakIterator::DONE; b = iterator->next())
            boundaries.push_back(static_cast<std::size_t>(b));
    } else {
        // Without the break rules every code point stands alone.
        for (std::size_t i = 1; i <= units.size(); ++i) {
            // A boundary falls between every two units except inside a surrogate pair (a lead
            // followed by a trail), and always at the end. Example: u"a\U0001F600" gives {0, 1,
            // 3}.
            if (i == units.size() || !U16_IS_TRAIL(units[i]) || !U16_IS_LEAD(units[i - 1]))
                boundaries.push_back(i);
        }
    }
    utext_close(&text);
    return boundaries;
}

// Whether no break rule can join a code point to its neighbours: a plain letter, digit, sign or
// control (CR and LF pair only with each other). Marks, joiners, Hangul jamo and syllables,
// regional indicators, prepended signs and emoji (which a joiner may chain) might be joined.
bool stands_alone(char32_t c) {
    if (c < 0x300)
        return c != 0xA9 && c != 0xAE;  // below the first mark only these two are emoji
    const auto kind = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return (kind == U_GCB_OTHER || kind == U_GCB_CONTROL || kind == U_GCB_CR || kind == U_GCB_LF) &&
           !u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EXTENDED_PICTOGRAPHIC);
}

// A cheap pass that rules out outsized composed characters for almost every text. A composed
// character holds at most one code point that stands alone, so one of more than
// max_composed_code_points code points has a run of at least half that many others on one
// side of it; only a text with such a run needs the break rules.
bool may_hold_outsized(std::string_view text) {
    constexpr std::size_t suspect_run = Text::max_composed_code_points / 2 + 1;
    std::size_t run = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        // Every ASCII code point stands alone by the rule above, so it ends a run without being
        // decoded.
        if (static_cast<unsigned char>(text[offset]) < 0x80) {
            run = 0;
            ++offset;
            continue;
        }
        run = stands_alone(Text::decode_next(text, offset)) ? 0 : run + 1;
        if (run >= suspect_run)
            return true;
    }
    return false;
}

// Calls `each(start, end)` for every code point of every composed character past the first
// max_composed_code_points of that character, in UTF-16 units.
template <typename Each>
void for_each_excess_code_point(const std::u16string& units, Each each) {
    const std::vector<std::size_t> boundaries = composed_boundaries(units);
    for (std::size_t b = 1; b < boundaries.size(); ++b) {
        std::size_t code_points = 0;
        for (std::size_t i = boundaries[b - 1]; i < boundaries[b];) {
            const std::size_t start = i;
            // U16_FWD_1 steps over one code point, both units of a surrogate pair, without passing
            // the boundary; code points up to the limit belong to the character, and each later
            // one is reported with its unit range.
            U16_FWD_1(units.data(), i, boundaries[b]);
            if (++code_points > Text::max_composed_code_points)
                each(start, i);
        }
    }
}

// Runs an ICU string mapping (case mapping or folding) with the usual preflight.
template <typename Map>
std::u16string map_utf16(const std::u16string& source, Map map) {
    // The first attempt uses a buffer the size of the source; when the mapping lengthens the text,
    // ICU reports the length it needs and the call runs once more with that size. Any other
    // failure returns the source unchanged.
    std::u16string result(source.size(), u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = map(result.data(), static_cast<int32_t>(result.size()), source, status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        result.assign(static_cast<std::size_t>(length), u'\0');
        status = U_ZERO_ERROR;
        length = map(result.data(), static_cast<int32_t>(result.size()), source, status);
    }
    if (U_FAILURE(status))
        return source;
    result.resize(static_cast<std::size_t>(length));
    return result;
}

std::u16string fold_case(const std::u16string& source) {
    // Full default case folding can lengthen the text (ß folds to "ss"), which is why the
    // preflight above matters.
    return map_utf16(source, [](char16_t* dest, int32_t capacity, const std::u16string& src,
                                UErrorCode& status) {
        return u_strFoldCase(dest, capacity, src.data(), static_cast<int32_t>(src.size()),
                             U_FOLD_CASE_DEFAULT, &status);
    });
}

// A text folded one code point at a time, remembering which code point every folded unit
// came from, so that a match in the folded text maps back to whole code points of the source.
class FoldedText {
public:
    // Each code point is folded on its own so every folded unit can be credited to it; a failed
    // folding keeps the code point's own units. Example: "Straße" folds to "strasse" with owners
    // 0,1,2,3,4,4,5, since ß yields two units.
    explicit FoldedText(std::string_view text) {
        for (std::size_t offset = 0; offset < text.size();) {
            const std::size_t start = offset;
            const char32_t c = Text::decode_next(text, offset);
            UChar source[2];
            int32_t source_length = 0;
            U16_APPEND_UNSAFE(source, source_length, c);
            UChar folded[32];  // a full case folding is a few units at most
            UErrorCode status = U_ZERO_ERROR;
            int32_t length =
                u_strFoldCase(folded, 32, source, source_length, U_FOLD_CASE_DEFAULT, &status);
            const UChar* units = U_SUCCESS(status) ? folded : source;
            length = U_SUCCESS(status) ? length : source_length;
            for (int32_t i = 0; i < length; ++i) {
                folded_.push_back(units[i]);
                owner_.push_back(code_points_.size());
            }
            code_points_.push_back({start, offset - start});
        }
    }

    // The first match of a folded needle among the code points that start at or after
    // byte `from`; a match must begin and end on the folding of whole code points.
    std::optional<ByteRange> find(const std::u16string& needle, std::size_t from) const {
        if (needle.empty())
            return std::nullopt;
        // The index of the first code point whose byte offset is at least `from`, so a `from`
        // inside a code point moves on to the next one.
        const auto first_code_point = static_cast<std::size_t>(
            std::lower_bound(code_points_.begin(), code_points_.end(), from,
                             [](const ByteRange& r, std::size_t b) { return r.offset < b; }) -
            code_points_.begin());
        // owner_ is sorted, so this is the first folded unit of that code point.
        const auto begin = static_cast<std::size_t>(
            std::lower_bound(owner_.begin(), owner_.end(), first_code_point) - owner_.begin());
        const std::size_t n = needle.size();
        for (std::size_t at = folded_.find(needle, begin); at != std::u16string::npos;
             at = folded_.find(needle, at + 1)) {
            // A match that starts or ends partway through one code point's folding is passed over
            // and the search resumes one unit later. Example: searching "s" from byte 4 of
            // "Straße" finds nothing, since both units lie inside ß's folding, while "ss" matches
            // units 4 and 5 and maps back to ß's two bytes at offset 4.
            const bool starts_whole = at == 0 || owner_[at - 1] != owner_[at];
            const bool ends_whole =
                at + n == folded_.size() || owner_[at + n - 1] != owner_[at + n];
            if (starts_whole && ends_whole) {
                const ByteRange& first = code_points_[owner_[at]];
                const ByteRange& last = code_points_[owner_[at + n - 1]];
                return ByteRange{first.offset, last.end() - first.offset};
            }
        }
        return std::nullopt;
    }

private:
    std::u16string folded_;
    std::vector<std::size_t> owner_;      // index into code_points_ of every folded unit
    std::vector<ByteRange> code_points_;  // where each code point lies in the source
};

template <typename Int>
Int leading_integer_of(std::string_view text) {
    std::size_t offset = 0;
    // Leading Unicode white space, line breaks included, is skipped a code point at a time; one
    // sign may follow, then ASCII digits up to the first other character. Example: " -12x" gives
    // -12, and text without digits gives 0.
    while (offset < text.size()) {
        std::size_t next = offset;
        if (!Text::is_whitespace_or_newline(Text::decode_next(text, next)))
            break;
        offset = next;
    }
    bool negative = false;
    if (offset < text.size() && (text[offset] == '+' || text[offset] == '-')) {
        negative = text[offset] == '-';
        ++offset;
    }
    // The magnitude stops growing one past the largest value, which is enough to saturate
    // at either limit.
    const std::uint64_t cap = static_cast<std::uint64_t>(std::numeric_limits<Int>::max()) + 1;
    std::uint64_t magnitude = 0;
    for (; offset < text.size() && text[offset] >= '0' && text[offset] <= '9'; ++offset) {
        const auto digit = static_cast<std::uint64_t>(text[offset] - '0');
        // Once magnitude * 10 + digit would pass cap, magnitude sticks at cap. For int32, cap is
        // 2147483648: "-2147483648" reaches cap and returns the minimum, while "2147483648" or any
        // longer number clamps to 2147483647.
        magnitude = magnitude > (cap - digit) / 10 ? cap : magnitude * 10 + digit;
    }
    if (negative)
        return magnitude >= cap ? std::numeric_limits<Int>::min() : -static_cast<Int>(magnitude);
    return magnitude >= cap ? std::numeric_limits<Int>::max() : static_cast<Int>(magnitude);
}

}  // namespace

// Well-formed UTF-8 as the Unicode standard's table of byte sequences has it: no overlong forms,
// no surrogates, nothing past U+10FFFF. Every data file, page and JSON string passes through
// here, so ASCII is skipped eight bytes at a time.
bool Text::is_valid_utf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = s + text.size();
    while (s < end) {
        // Eight bytes are tested at once; a set high bit means a non-ASCII byte lies among them,
        // and the byte-wise checks below take over from the first byte of that word.
        while (end - s >= 8) {
            std::uint64_t word;
            std::memcpy(&word, s, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
            s += 8;
        }
        if (s == end)
            break;
        const unsigned char lead = *s;
        if (lead < 0x80) {
            ++s;
            continue;
        }
        int trail = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // The lead byte sets how many trail bytes follow and narrows the range of the first: after
        // E0 it must be A0 or more, after ED at most 9F, after F0 at least 90, after F4 at most
        // 8F. C0, C1 and F5 onwards are never leads.
        if (lead >= 0xC2 && lead <= 0xDF) {
            trail = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trail = 2;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trail = 3;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // end - s <= trail means the sequence is cut short by the end of the text.
        if (end - s <= trail || s[1] < low || s[1] > high)
            return false;
        for (int i = 2; i <= trail; ++i) {
            if ((s[i] & 0xC0) != 0x80)
                return false;
        }
        s += trail + 1;
    }
    return true;
}

char32_t Text::decode_next(std::string_view text, std::size_t& offset) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int64_t>(text.size());
    auto i = static_cast<int64_t>(offset);
    UChar32 c;
    // ICU's macro reads one code point at offset and advances past it; an ill-formed or truncated
    // sequence yields U+FFFD and advances at least one byte, so loops over decode_next always make
    // progress.
    U8_NEXT_OR_FFFD(bytes, i, length, c);
    offset = static_cast<std::size_t>(i);
    return static_cast<char32_t>(c);
}

void Text::append_utf8(std::string& out, char32_t c) {
    // Values UTF-8 cannot carry, surrogates and anything above U+10FFFF, are written as U+FFFD;
    // the rest take one to four bytes by magnitude.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = kReplacementCharacter;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u16string Text::to_utf16(std::string_view text) {
    return Utf16Text(text).units();
}

std::string Text::from_utf16(std::u16string_view text) {
    std::string out;
    // Three bytes per unit is the most UTF-16 can need, since a pair of units makes four bytes.
    out.reserve(text.size() * 3);
    const auto length = static_cast<int64_t>(text.size());
    for (int64_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(text.data(), i, length, c);
        append_utf8(out, static_cast<char32_t>(c));  // a lone surrogate becomes U+FFFD
    }
    return out;
}

std::size_t Text::utf16_length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t offset = 0; offset < text.size();)
        units += utf16_units(decode_next(text, offset));
    return units;
}

// An index in the middle of a surrogate pair moves back to the pair's first byte, and one past the
// end gives the text's size. Example: in "a😀", index 2 gives byte 1.
std::size_t Text::byte_offset_for_utf16(std::string_view text, std::size_t utf16_index) {
    std::size_t units = 0;
    std::size_t offset = 0;
    while (offset < text.size() && units < utf16_index) {
        const std::size_t start = offset;
        units += utf16_units(decode_next(text, offset));
        if (units > utf16_index)
            return start;
    }
    return offset;
}

std::size_t Text::utf16_offset_for_byte(std::string_view text, std::size_t byte_offset) {
    return utf16_index_of_byte(text, byte_offset, false);
}

ByteRange Text::byte_range_for_utf16(std::string_view text, TextRange range) {
    return Utf16Text(text).byte_range(range);
}

TextRange Text::utf16_range_for_bytes(std::string_view text, ByteRange range) {
    // The byte range is clamped to the text, its start rounded down and its end rounded up to
    // whole code points, so a range that cuts a sequence covers all of it, and an empty range
    // stays empty at its start.
    const std::size_t first = std::min(range.offset, text.size());
    const std::size_t last = first + std::min(range.length, text.size() - first);
    const std::size_t start = utf16_index_of_byte(text, first, false);
    const std::size_t end = last > first ? utf16_index_of_byte(text, last, true) : start;
    return {start, end - start};
}

std::string Text::substring(std::string_view text, TextRange range) {
    const ByteRange bytes = byte_range_for_utf16(text, range);
    return std::string(text.substr(bytes.offset, bytes.length));
}

std::vector<TextRange> Text::composed_ranges(std::string_view text) {
    const std::vector<std::size_t> boundaries = composed_boundaries(to_utf16(text));
    std::vector<TextRange> ranges;
    // composed_boundaries always holds at least the 0, so this never underflows.
    ranges.reserve(boundaries.size() - 1);
    for (std::size_t i = 1; i < boundaries.size(); ++i)
        ranges.push_back({boundaries[i - 1], boundaries[i] - boundaries[i - 1]});
    return ranges;
}

std::size_t Text::composed_count(std::string_view text) {
    return composed_boundaries(to_utf16(text)).size() - 1;
}

TextRange Text::composed_range_at(std::string_view text, std::size_t utf16_index) {
    const std::vector<std::size_t> boundaries = composed_boundaries(to_utf16(text));
    const std::size_t length = boundaries.back();
    // Past the end gives an empty range at the length; otherwise upper_bound finds the first
    // boundary after the index, and the one before it starts the character. Example: boundaries
    // {0, 1, 3} and index 2 give {1, 2}.
    if (utf16_index >= length)
        return {length, 0};
    const auto next = std::upper_bound(boundaries.begin(), boundaries.end(), utf16_index);
    const std::size_t start = *(next - 1);
    return {start, *next - start};
}

TextRange Text::composed_range_for_range(std::string_view text, TextRange range) {
    const std::vector<std::size_t> boundaries = composed_boundaries(to_utf16(text));
    const std::size_t length = boundaries.back();
    // The range is clamped to the text, its start moved back to a character's start and its end
    // forward to a character's end; an empty range stays empty at the rounded start.
    const std::size_t first = std::min(range.location, length);
    const std::size_t last = first + std::min(range.length, length - first);
    const std::size_t start = *(std::upper_bound(boundaries.begin(), boundaries.end(), first) - 1);
    if (range.length == 0)
        return {start, 0};
    const std::size_t end = *std::lower_bound(boundaries.begin(), boundaries.end(), last);
    return {start, end - start};
}

std::string Text::composed_prefix(std::string_view text, std::size_t count) {
    const Utf16Text utf16(text);
    const std::vector<std::size_t> boundaries = composed_boundaries(utf16.units());
    // count is a number of composed characters; a text of no more than that comes back whole,
    // otherwise the prefix ends at the byte where character `count` begins.
    if (count + 1 >= boundaries.size())
        return std::string(text);
    return std::string(text.substr(0, utf16.byte_offset(boundaries[count])));
}

bool Text::has_outsized_composed(std::string_view text) {
    // The cheap pass rules most texts out; only a suspect one goes through the break rules.
    if (!may_hold_outsized(text))
        return false;
    bool outsized = false;
    for_each_excess_code_point(to_utf16(text), [&](std::size_t, std::size_t) { outsized = true; });
    return outsized;
}

std::string Text::bounded_composed(std::string_view text) {
    if (!may_hold_outsized(text))
        return std::string(text);
    std::u16string units = to_utf16(text);
    for_each_excess_code_point(units, [&](std::size_t start, std::size_t end) {
        // Each unit of an excess code point becomes U+2060 WORD JOINER, so the UTF-16 length and
        // every index stay the same; a surrogate pair becomes two joiners.
        std::fill(units.begin() + std::ptrdiff_t(start), units.begin() + std::ptrdiff_t(end),
                  u'\u2060');
    });
    return from_utf16(units);
}

bool Text::is_whitespace_or_newline(char32_t c) {
    // ICU's White_Space property, which includes line and paragraph breaks; is_whitespace below
    // takes only tab and space separators, so LF and CR are not blank to it.
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool Text::is_whitespace(char32_t c) {
    return c == '\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

namespace {

template <typename IsSpace>
std::string trim_where(std::string_view text, IsSpace is_space) {
    // begin tracks the first non-space code point and end the byte after the last one; an empty or
    // all-space text leaves begin past end and yields an empty string.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        if (!is_space(Text::decode_next(text, offset))) {
            begin = std::min(begin, start);
            end = offset;
        }
    }
    return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

}  // namespace

std::string Text::trim(std::string_view text) {
    return trim_where(text, is_whitespace_or_newline);
}

std::string Text::trim_whitespace(std::string_view text) {
    return trim_where(text, is_whitespace);
}

bool Text::is_blank(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        if (!is_whitespace_or_newline(decode_next(text, offset)))
            return false;
    }
    return true;
}

std::string Text::lowercase(std::string_view text) {
    return from_utf16(map_utf16(to_utf16(text), [](char16_t* dest, int32_t capacity,
                                                   const std::u16string& src, UErrorCode& status) {
        return u_strToLower(dest, capacity, src.data(), static_cast<int32_t>(src.size()), "",
                            &status);
    }));
}

std::string Text::uppercase(std::string_view text) {
    return from_utf16(map_utf16(to_utf16(text), [](char16_t* dest, int32_t capacity,
                                                   const std::u16string& src, UErrorCode& status) {
        return u_strToUpper(dest, capacity, src.data(), static_cast<int32_t>(src.size()), "",
                            &status);
    }));
}

int Text::compare_case_insensitive(std::string_view a, std::string_view b) {
    const std::u16string left = to_utf16(a);
    const std::u16string right = to_utf16(b);
    UErrorCode status = U_ZERO_ERROR;
    // Compares by full case folding in code point order, so "ß" equals "SS"; ICU's result is
    // reduced to -1, 0 or 1.
    const int32_t order =
        u_strCaseCompare(left.data(), static_cast<int32_t>(left.size()), right.data(),
                         static_cast<int32_t>(right.size()),
                         U_FOLD_CASE_DEFAULT | U_COMPARE_CODE_POINT_ORDER, &status);
    return (order > 0) - (order < 0);
}

bool Text::equals_case_insensitive(std::string_view a, std::string_view b) {
    return compare_case_insensitive(a, b) == 0;
}

std::optional<ByteRange> Text::find_case_insensitive(std::string_view text,
                                                     std::string_view needle,
                                                     std::size_t from) {
    // The needle is folded whole and the text one code point at a time, so a match comes back as a
    // byte range of whole code points.
    return FoldedText(text).find(fold_case(to_utf16(needle)), from);
}

std::int32_t Text::leading_integer(std::string_view text) {
    return leading_integer_of<std::int32_t>(text);
}

std::int64_t Text::leading_integer64(std::string_view text) {
    return leading_integer_of<std::int64_t>(text);
}

std::string Text::replace_all(std::string_view text,
                              std::string_view target,
                              std::string_view replacement) {
    // An empty target would match everywhere, so the text comes back as it is.
    if (target.empty())
        return std::string(text);
    std::string out;
    std::size_t offset = 0;
    // Each search starts after the previous match, so matches never overlap and the replacement is
    // never searched. Example: replacing "aa" in "aaa" with "b" gives "ba".
    for (std::size_t at = text.find(target); at != std::string_view::npos;
         at = text.find(target, offset)) {
        out.append(text.substr(offset, at - offset)).append(replacement);
        offset = at + target.size();
    }
    out.append(text.substr(offset));
    return out;
}

std::string Text::replace_all_case_insensitive(std::string_view text,
                                               std::string_view target,
                                               std::string_view replacement) {
    const FoldedText folded(text);
    const std::u16string folded_target = fold_case(to_utf16(target));
    std::string out;
    std::size_t offset = 0;
    // An empty folded target makes find return nothing, leaving the text unchanged; each later
    // search starts at the end of the previous match.
    for (auto match = folded.find(folded_target, 0); match;
         match = folded.find(folded_target, offset)) {
        out.append(text.substr(offset, match->offset - offset)).append(replacement);
        offset = match->end();
    }
    out.append(text.substr(offset));
    return out;
}

std::vector<std::string> Text::split(std::string_view text, std::string_view separator) {
    // Empty pieces are kept: "a,,b" split at "," gives {"a", "", "b"}, and an empty text gives one
    // empty piece.
    if (separator.empty())
        return {std::string(text)};
    std::vector<std::string> parts;
    std::size_t offset = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, offset)) {
        parts.emplace_back(text.substr(offset, at - offset));
        offset = at + separator.size();
    }
    parts.emplace_back(text.substr(offset));
    return parts;
}

std::string Text::join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

}  // namespace lx
