/*
 * Checks Text's UTF-8 helpers: lengths and offsets in UTF-16 units, splitting into composed
 * characters and bounding their size, validation checked against ICU, trimming, case mapping and
 * folding, integer reading, replacing and splitting. Offsets given in UTF-16 units are clamped to
 * the text and widened to whole code points. A caller therefore never gets half a surrogate pair
 * or half a UTF-8 sequence. Ill-formed input is read with U+FFFD in place of each bad part. Only
 * is_valid_utf8 rejects it outright.
 */
#include "platform/foundation/Text.h"

#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include <limits>

namespace lx {
namespace {

// e + combining acute, a family joined by ZWJ, a thumbs-up with a skin tone and a flag: each is
// one composed character of several code points.
const std::string kCombining = "e\u0301";
// Three people joined by two ZWJs: three 4-byte code points and two 3-byte joiners make 18 bytes,
// and 3×2+2 make 8 UTF-16 units.
const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
const std::string kThumbs = "\U0001F44D\U0001F3FD";
// Two regional indicators that together form a single flag.
const std::string kFlag = "\U0001F1E8\U0001F1F3";

TEST(Text, Utf16LengthsAndComposedCounts) {
    struct Case {
        std::string text;
        std::size_t bytes;
        std::size_t utf16;
        std::size_t composed;
    };
    // The "a\r\nb" case counts CR LF as one composed character. The last case adds up to 6+18+1 =
    // 25 bytes, 2+8+1 = 11 units and 4 composed characters.
    const Case cases[] = {
        {"", 0, 0, 0},          {"abc", 3, 3, 3},
        {"王者荣耀", 12, 4, 4}, {"\U0001F600", 4, 2, 1},
        {kCombining, 3, 2, 1},  {kFamily, 18, 8, 1},
        {kThumbs, 8, 4, 1},     {kFlag, 8, 4, 1},
        {"a\r\nb", 4, 4, 3},    {"灵犀" + kFamily + "x", 25, 11, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text.size(), c.bytes);
        EXPECT_EQ(Text::utf16_length(c.text), c.utf16);
        EXPECT_EQ(Text::to_utf16(c.text).size(), c.utf16);
        EXPECT_EQ(Text::composed_count(c.text), c.composed);
        // For valid input, the round trip through UTF-16 must give back the exact bytes.
        EXPECT_EQ(Text::from_utf16(Text::to_utf16(c.text)), c.text);
    }
}

TEST(Text, IndexConversionsClampAndNeverSplitACodePoint) {
    // "a" bytes 0, "王" 1-3, the emoji 4-7 (UTF-16 2 and 3), "b" 8.
    const std::string text = "a王\U0001F600b";
    // Index 3 falls between the emoji's two units, so it maps back to the pair's first byte, 4.
    // Indices past the end clamp to the text's size, 9.
    const std::pair<std::size_t, std::size_t> utf16_to_byte[] = {
        {0, 0}, {1, 1}, {2, 4}, {3, 4}, {4, 8}, {5, 9}, {99, 9},
    };
    for (auto [index, byte] : utf16_to_byte)
        EXPECT_EQ(Text::byte_offset_for_utf16(text, index), byte) << "index " << index;

    // A byte offset inside a sequence rounds down to the start of that code point. Bytes 2 and 3
    // lie inside 王 and give 1, and byte 6 lies inside the emoji and gives 2.
    const std::pair<std::size_t, std::size_t> byte_to_utf16[] = {
        {0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {6, 2}, {8, 4}, {9, 5}, {100, 5},
    };
    for (auto [byte, index] : byte_to_utf16)
        EXPECT_EQ(Text::utf16_offset_for_byte(text, byte), index) << "byte " << byte;

    // TextRange is {start, length} in UTF-16 units.
    EXPECT_EQ(Text::substring(text, {2, 2}), "\U0001F600");
    EXPECT_EQ(Text::substring(text, {3, 1}), "\U0001F600");  // the trail unit keeps its pair
    // A range that ends between the two units of a pair is widened to take the whole pair.
    EXPECT_EQ(Text::substring(text, {2, 1}), "\U0001F600");
    EXPECT_EQ(Text::substring(text, {1, 100}), "王\U0001F600b");
    // A start past the end gives an empty string.
    EXPECT_EQ(Text::substring(text, {10, 1}), "");
    // The largest length must not overflow start plus length; it clamps to the end of the text.
    EXPECT_EQ(Text::substring(text, {1, std::numeric_limits<std::size_t>::max()}), "王\U0001F600b");

    // UTF-16 {1,2} covers 王 and the emoji's first unit. Widened, it spans bytes 1 through 7, so it
    // starts at 1 and is 7 bytes long.
    EXPECT_EQ(Text::byte_range_for_utf16(text, {1, 2}), (ByteRange{1, 7}));
    EXPECT_EQ(Text::utf16_range_for_bytes(text, {1, 3}), (TextRange{1, 1}));
    // Bytes 2 to 4 start inside 王 and end inside the emoji, so both code points are kept: start 1,
    // and 1+2 = 3 units.
    EXPECT_EQ(Text::utf16_range_for_bytes(text, {2, 3}), (TextRange{1, 3}));  // widened
    // An empty byte range inside the emoji snaps to the emoji's start, 2.
    EXPECT_EQ(Text::utf16_range_for_bytes(text, {5, 0}), (TextRange{2, 0}));
    // A start beyond the text clamps to the end, 5, with nothing left to cover.
    EXPECT_EQ(Text::utf16_range_for_bytes(text, {std::numeric_limits<std::size_t>::max(), 9}),
              (TextRange{5, 0}));
}

// The validator against ICU's strict reading, over every lead and second byte and the edges of
// the continuation range for the bytes after them.
TEST(Text, Utf8ValidationAgreesWithIcu) {
    // U8_NEXT sets c negative for an ill-formed sequence, which is the strict reading the
    // validator must match.
    auto icu_valid = [](const std::string& text) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        const auto length = static_cast<int32_t>(text.size());
        for (int32_t i = 0; i < length;) {
            UChar32 c;
            U8_NEXT(bytes, i, length, c);
            if (c < 0)
                return false;
        }
        return true;
    };
    // For the third and fourth bytes, only the edges of 0x80..0xBF and their neighbours are tried.
    // This keeps the run at 128×256×9×9 = 2,654,208 texts.
    const unsigned char edges[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0};
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int second = 0; second <= 0xFF; ++second) {
            for (unsigned char third : edges) {
                for (unsigned char fourth : edges) {
                    const std::string text{static_cast<char>(lead), static_cast<char>(second),
                                           static_cast<char>(third), static_cast<char>(fourth)};
                    for (std::size_t n = 1; n <= text.size(); ++n) {
                        // Every prefix of the four bytes is tried after eight ASCII bytes, so
                        // sequences cut short at the end of input are compared too.
                        const std::string piece = "abcdefgh" + text.substr(0, n);
                        // ASSERT stops at the first disagreement instead of reporting millions of
                        // failures.
                        ASSERT_EQ(Text::is_valid_utf8(piece), icu_valid(piece))
                            << lead << " " << second << " " << int(third) << " " << int(fourth);
                    }
                }
            }
        }
    }
}

TEST(Text, IllFormedUtf8ReadsAsReplacementCharacters) {
    EXPECT_TRUE(Text::is_valid_utf8("王者 \U0001F600"));
    EXPECT_FALSE(Text::is_valid_utf8("a\xE4\xB8"));         // truncated 王
    EXPECT_FALSE(Text::is_valid_utf8("\xED\xA0\x80"));      // an encoded surrogate
    EXPECT_FALSE(Text::is_valid_utf8("\xC0\xAF"));          // overlong "/"
    EXPECT_FALSE(Text::is_valid_utf8("\xF4\x90\x80\x80"));  // past U+10FFFF
    EXPECT_FALSE(Text::is_valid_utf8("\xE0\x80\xAF"));      // overlong, three bytes
    // A lone continuation byte between long ASCII runs must still be found.
    EXPECT_FALSE(Text::is_valid_utf8(std::string(40, 'a') + "\x80" + std::string(40, 'b')));
    // Sequences at the top of the allowed ranges are accepted, even after a long ASCII run.
    EXPECT_TRUE(Text::is_valid_utf8(std::string(100, 'a') + "\xF4\x8F\xBF\xBF" + "\xEF\xBF\xBE"));
    EXPECT_EQ(Text::to_utf16("a\xE4\xB8"
                             "b"),
              u"a\uFFFDb");  // one per maximal subpart
    // Each of the two bytes, which can never appear in UTF-8, counts as one replacement unit.
    EXPECT_EQ(Text::utf16_length("\xFF\xFE"), 2u);
    // A lone high surrogate becomes U+FFFD on the way back to UTF-8.
    EXPECT_EQ(Text::from_utf16(u"a\xD800"
                               u"b"),
              "a\uFFFDb");
}

TEST(Text, ComposedRangesDoNotSplitCharacters) {
    // UTF-16: e + mark 0-1, "a" 2, family 3-10, flag 11-14.
    const std::string text = kCombining + "a" + kFamily + kFlag;
    // The ranges are in UTF-16 units and together tile the whole text.
    EXPECT_EQ(Text::composed_ranges(text),
              (std::vector<TextRange>{{0, 2}, {2, 1}, {3, 8}, {11, 4}}));
    EXPECT_EQ(Text::composed_range_at(text, 1), (TextRange{0, 2}));
    EXPECT_EQ(Text::composed_range_at(text, 5), (TextRange{3, 8}));
    // An offset at the end of the text gives an empty range there.
    EXPECT_EQ(Text::composed_range_at(text, 15), (TextRange{15, 0}));
    // Units 1 to 3 touch the e with its mark and the start of the family, so the range is widened
    // over both: 0 to 11.
    EXPECT_EQ(Text::composed_range_for_range(text, {1, 3}), (TextRange{0, 11}));
    // An empty range inside the family snaps to the family's start.
    EXPECT_EQ(Text::composed_range_for_range(text, {4, 0}), (TextRange{3, 0}));
    // A range running past the end is cut to the flag, the last composed character.
    EXPECT_EQ(Text::composed_range_for_range(text, {12, 50}), (TextRange{11, 4}));
    // The count is in composed characters, not units, so 2 takes the e, its mark and "a".
    EXPECT_EQ(Text::composed_prefix(text, 2), kCombining + "a");
    EXPECT_EQ(Text::composed_prefix(text, 3), kCombining + "a" + kFamily);
    // A count beyond the characters there returns the whole text.
    EXPECT_EQ(Text::composed_prefix(text, 10), text);
    EXPECT_EQ(Text::composed_prefix(text, 0), "");
}

std::string repeated(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The bound is 31 code points per composed character. "Z" with 30 marks makes 31 and passes, while
// one more mark is outsized. A man followed by 15 joined men is 31 code points and passes, while
// 16 make 33 and do not. The 50 000-mark case must still be found inside ordinary text.
TEST(Text, OutsizedComposedCharactersAreFoundWhateverJoinsThem) {
    const std::string acute = "\u0301";
    const std::string man = "\U0001F468";
    const struct {
        std::string text;
        bool outsized;
    } cases[] = {
        {"Z" + repeated(acute, 30), false},
        {"Z" + repeated(acute, 31), true},
        {"ab" + repeated("Z" + repeated(acute, 30), 3) + "cd", false},
        {"abZ" + repeated(acute, 50'000) + "cd", true},
        {"a" + repeated("\uFE0F", 31), true},         // variation selectors
        {repeated("\u1100", 32), true},               // Hangul leading jamo
        {man + repeated("\u200D" + man, 15), false},  // 31 code points
        {man + repeated("\u200D" + man, 16), true},
        {repeated("\u0600", 15) + "a" + repeated(acute, 16), true},  // prepended signs
        // Long runs of characters that only might join: each stands within the bound.
        {repeated(kFamily, 40) + repeated(kFlag, 40) + repeated(kThumbs, 40), false},
        {repeated("王", 1000) + repeated("e" + acute, 500), false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text::has_outsized_composed(c.text), c.outsized) << c.text.substr(0, 40);
}

TEST(Text, BoundedComposedDrawsNoMoreThanTheBoundAndKeepsPositions) {
    const std::string acute = "\u0301";
    const std::string within = "a" + kFamily + "Z" + repeated(acute, 30) + "b";
    // Text whose composed characters are all within the bound comes back unchanged.
    EXPECT_EQ(Text::bounded_composed(within), within);
    // A mark outside the BMP takes two UTF-16 units and so two joiners.
    const std::string outsized = "Z" + repeated(acute, 33) + "\U0001D167" + "x";
    const std::string bounded = Text::bounded_composed(outsized);
    // "Z" and 30 marks are kept (31 code points). The 3 extra marks take 3 units and the non-BMP
    // mark takes 2, so 5 U+2060 replace them.
    EXPECT_EQ(bounded, "Z" + repeated(acute, 30) + repeated("\u2060", 5) + "x");
    // The same UTF-16 length means offsets after the bounded character stay valid.
    EXPECT_EQ(Text::utf16_length(bounded), Text::utf16_length(outsized));
    EXPECT_FALSE(Text::has_outsized_composed(bounded));
}

TEST(Text, TrimmingUsesThePlatformSets) {
    // trim removes the ideographic space, ASCII space, tab and newline at both ends, but keeps the
    // no-break space inside.
    const std::string text = "\u3000 王者\u00A0荣耀\t\n";
    EXPECT_EQ(Text::trim(text), "王者\u00A0荣耀");
    EXPECT_EQ(Text::trim_whitespace(text), "王者\u00A0荣耀\t\n");  // line ends stay
    // The line separator and NEL at the ends are trimmed too.
    EXPECT_EQ(Text::trim("\u2028x\u0085"), "x");
    EXPECT_EQ(Text::trim(" \r\n\u3000"), "");
    EXPECT_EQ(Text::trim("\u200Bx"), "\u200Bx");  // a zero-width space is not white space
    // Empty text counts as blank.
    EXPECT_TRUE(Text::is_blank(""));
    EXPECT_TRUE(Text::is_blank(" \u3000\n"));
    EXPECT_FALSE(Text::is_blank(" . "));
}

TEST(Text, CaseMappingAndCaseInsensitiveComparison) {
    EXPECT_EQ(Text::lowercase("ÀBC王"), "àbc王");
    // Uppercasing can lengthen text: ß becomes SS.
    EXPECT_EQ(Text::uppercase("straße"), "STRASSE");
    EXPECT_EQ(Text::compare_case_insensitive("Hero_A", "hero_a"), 0);
    // The result is -1, 0 or 1 after folding, so "a" sorts before "B" even though 'B' comes first
    // in ASCII.
    EXPECT_EQ(Text::compare_case_insensitive("a", "B"), -1);
    EXPECT_EQ(Text::compare_case_insensitive("b", "A"), 1);
    // Full case folding makes these equal, even though their byte lengths differ.
    EXPECT_TRUE(Text::equals_case_insensitive("Straße", "STRASSE"));
    EXPECT_FALSE(Text::equals_case_insensitive("ab", "abc"));
}

TEST(Text, CaseInsensitiveFindCoversWholeCodePoints) {
    const std::string html = "王者<BR>abc<br>";
    // ByteRange is {offset, length} in bytes; 王者 takes six bytes, so <BR> starts at 6.
    EXPECT_EQ(Text::find_case_insensitive(html, "<br>"), (ByteRange{6, 4}));
    // Searching from byte 7 skips the first match.
    EXPECT_EQ(Text::find_case_insensitive(html, "<br>", 7), (ByteRange{13, 4}));
    EXPECT_EQ(Text::find_case_insensitive(html, "<br>", 14), std::nullopt);
    // ß takes two bytes at offset 4, and those bytes are what matches its folding, SS.
    EXPECT_EQ(Text::find_case_insensitive("straße", "SS"), (ByteRange{4, 2}));
    // Half of the folding of ß is no match.
    EXPECT_EQ(Text::find_case_insensitive("aß", "s"), std::nullopt);
    // An empty needle finds nothing instead of matching at offset zero.
    EXPECT_EQ(Text::find_case_insensitive("abc", ""), std::nullopt);
    // The unclosed "<Br" at the end does not match and is left.
    EXPECT_EQ(Text::replace_all_case_insensitive("a<BR>b<br>c<Br", "<br>", "\n"), "a\nb\nc<Br");
    // An empty pattern leaves the text unchanged.
    EXPECT_EQ(Text::replace_all_case_insensitive("x", "", "y"), "x");
}

TEST(Text, LeadingIntegerReadsLikeThePlatform) {
    // The cases show the rules: leading white space, including the ideographic space and newlines,
    // is skipped. An optional sign is then read, followed by ASCII digits up to the first
    // non-digit. The result is 0 when no digit follows, and it saturates at the int32 limits
    // instead of wrapping.
    const std::pair<std::string, std::int32_t> cases[] = {
        {"", 0},
        {"42", 42},
        {"007", 7},
        {"  -17abc", -17},
        {"+8", 8},
        {"\u3000\n 12", 12},
        {"abc", 0},
        {"- 5", 0},
        {"12 34", 12},
        {"0x1A", 0},
        {"\uFF13", 0},  // full-width digits are not read
        {"2147483647", std::numeric_limits<std::int32_t>::max()},
        {"2147483648", std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"-99999999999999999999999", std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(Text::leading_integer(text), value) << '"' << text << '"';

    EXPECT_EQ(Text::leading_integer64("99999999999"), 99999999999);
    // The 64-bit reader saturates the same way at its limits.
    EXPECT_EQ(Text::leading_integer64("9223372036854775808"),
              std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Text::leading_integer64("-9223372036854775808"),
              std::numeric_limits<std::int64_t>::min());
}

TEST(Text, ReplaceSplitAndJoin) {
    // Matches are replaced left to right without overlap: the first "aa" becomes "b" and the last
    // "a" stays.
    EXPECT_EQ(Text::replace_all("aaa", "aa", "b"), "ba");
    EXPECT_EQ(Text::replace_all("&middot;王&middot;", "&middot;", "."), ".王.");
    EXPECT_EQ(Text::replace_all("x", "", "y"), "x");

    using Parts = std::vector<std::string>;
    EXPECT_EQ(Text::split("a;;b", ";"), (Parts{"a", "", "b"}));
    // split always returns at least one part: empty text gives one empty part, and a lone
    // separator gives two.
    EXPECT_EQ(Text::split("", ";"), (Parts{""}));
    EXPECT_EQ(Text::split(";", ";"), (Parts{"", ""}));
    EXPECT_EQ(Text::split("1.10.2", "."), (Parts{"1", "10", "2"}));
    // An empty separator leaves the text as one part.
    EXPECT_EQ(Text::split("abc", ""), (Parts{"abc"}));
    EXPECT_EQ(Text::join({"hero_1", "hero_2"}, ";"), "hero_1;hero_2");
    EXPECT_EQ(Text::join({}, ";"), "");
    // Joining and then splitting gives back the parts, the empty one included.
    EXPECT_EQ(Text::split(Text::join({"a", "", "b"}, ";"), ";"), (Parts{"a", "", "b"}));
}

}  // namespace
}  // namespace lx
