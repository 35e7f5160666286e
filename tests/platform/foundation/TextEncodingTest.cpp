/*
 * Checks TextEncoding's conversions between UTF-8 and GB18030 and other charsets named by label,
 * and how it finds a page's charset from a Content-Type header or from HTML. Each conversion
 * returns an optional that is empty on ill-formed input, unless InvalidInput::Substitute is
 * passed, in which case each bad spot becomes U+FFFD. Labels are reduced by canonical_name, so the
 * GBK and GB2312 labels all reach one GB18030 decoder. detect_charset prefers the header's charset
 * to the page's meta tag.
 */
#include "platform/foundation/TextEncoding.h"

#include <gtest/gtest.h>

namespace lx {
namespace {

TEST(TextEncoding, Gb18030RoundTripOfChineseText) {
    const std::string text = "王者荣耀 灵犀宝：英雄、装备与铭文 abc 123 \U0001F600";
    const auto bytes = TextEncoding::utf8_to_gb18030(text);
    ASSERT_TRUE(bytes);
    // The mixed text must really change its bytes, so a conversion that passed bytes through
    // unchanged would fail here even though the round trip below would hold.
    EXPECT_NE(*bytes, text);
    EXPECT_EQ(TextEncoding::gb18030_to_utf8(*bytes), text);

    // Each of the two characters takes two bytes, while the ASCII "a" stays a single byte.
    EXPECT_EQ(TextEncoding::utf8_to_gb18030("中文a"),
              "\xD6\xD0\xCE\xC4"
              "a");
    // Empty input gives an empty string, not an empty optional.
    EXPECT_EQ(TextEncoding::gb18030_to_utf8(""), "");
}

TEST(TextEncoding, GbkAndGb2312LabelsDecodeAsGb18030) {
    const std::string bytes = "\xD6\xD0\xCE\xC4";
    // Labels match whatever their case and whatever spaces surround them, as " x-gbk " shows.
    for (const char* label : {"GB18030", "gbk", "GB2312", " x-gbk ", "CP936", "euc-cn"}) {
        EXPECT_EQ(TextEncoding::canonical_name(label), "GB18030") << label;
        EXPECT_EQ(TextEncoding::decode(bytes, label), "中文") << label;
    }
    // A four-byte GB18030 sequence, which a plain GBK decoder would refuse.
    const auto emoji = TextEncoding::utf8_to_gb18030("\U0001F600");
    ASSERT_TRUE(emoji);
    // Four bytes: a code point outside the BMP needs a four-byte GB18030 sequence.
    EXPECT_EQ(emoji->size(), 4u);
    EXPECT_EQ(TextEncoding::decode(*emoji, "gbk"), "\U0001F600");
}

TEST(TextEncoding, InvalidBytesAreRejectedOrSubstitutedAsAsked) {
    // 0xFF cannot start any sequence.
    const std::string lone_ff = "\xD6\xD0\xFF";
    // A lead byte whose trail byte never comes before the input ends.
    const std::string truncated = "\xD6\xD0\xCE";
    EXPECT_EQ(TextEncoding::gb18030_to_utf8(lone_ff), std::nullopt);
    EXPECT_EQ(TextEncoding::gb18030_to_utf8(truncated), std::nullopt);
    // Substitution keeps the valid first character and puts a single U+FFFD for each bad tail.
    EXPECT_EQ(TextEncoding::gb18030_to_utf8(lone_ff, InvalidInput::Substitute), "中\uFFFD");
    EXPECT_EQ(TextEncoding::gb18030_to_utf8(truncated, InvalidInput::Substitute), "中\uFFFD");

    const std::string bad_utf8 = "a\xE4\xB8";
    EXPECT_EQ(TextEncoding::utf8_to_gb18030(bad_utf8), std::nullopt);
    const auto substituted = TextEncoding::utf8_to_gb18030(bad_utf8, InvalidInput::Substitute);
    ASSERT_TRUE(substituted);
    // U+FFFD can itself be encoded in GB18030, so a character substituted on the way in survives
    // the trip back.
    EXPECT_EQ(TextEncoding::gb18030_to_utf8(*substituted), "a\uFFFD");

    // UTF-8 labels also go through decode, which checks the bytes instead of passing them through.
    EXPECT_EQ(TextEncoding::decode(bad_utf8, "UTF-8"), std::nullopt);
    EXPECT_EQ(TextEncoding::decode(bad_utf8, "utf8", InvalidInput::Substitute), "a\uFFFD");
    EXPECT_EQ(TextEncoding::decode("王", "utf-8"), "王");
}

TEST(TextEncoding, OtherCharsetsAndUnknownLabels) {
    // Each ISO-8859-1 byte maps to one code point.
    EXPECT_EQ(TextEncoding::decode("caf\xE9", "ISO-8859-1"), "café");
    EXPECT_EQ(TextEncoding::encode("王", "ISO-8859-1"), std::nullopt);  // cannot hold it
    // With substitution, encoding succeeds even where the charset has no room for the character.
    EXPECT_TRUE(TextEncoding::encode("王", "ISO-8859-1", InvalidInput::Substitute));
    EXPECT_TRUE(TextEncoding::canonical_name("Big5"));
    EXPECT_EQ(TextEncoding::canonical_name("no-such-charset"), std::nullopt);
    EXPECT_EQ(TextEncoding::canonical_name(""), std::nullopt);
    // An unknown label makes decode fail instead of falling back to a default charset.
    EXPECT_EQ(TextEncoding::decode("abc", "no-such-charset"), std::nullopt);
}

TEST(TextEncoding, CharsetFromContentType) {
    // The cases cover double and single quotes, spaces around '=', a parameter name in mixed case,
    // charset not being the first parameter, an empty value, and a name that only begins with
    // "charset".
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"text/html; charset=GBK", "GBK"},
        {"text/html;charset=\"utf-8\"", "utf-8"},
        {"Text/HTML; Charset = gb2312 ; q=1", "gb2312"},
        {"text/html; boundary=x; charset='big5'", "big5"},
        {"text/html", std::nullopt},
        {"text/html; charset=", std::nullopt},
        {"text/html; charsets=gbk", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [content_type, charset] : cases)
        EXPECT_EQ(TextEncoding::charset_from_content_type(content_type), charset) << content_type;
}

TEST(TextEncoding, CharsetFromHtmlMetaTag) {
    const std::string http_equiv =
        "<html><head><title>王者</title>\n<meta http-equiv=\"Content-Type\" "
        "content=\"text/html; charset=gb2312\" />";
    // A charset inside the content attribute of an http-equiv meta tag is found, as well as a meta
    // charset attribute.
    EXPECT_EQ(TextEncoding::charset_from_html(http_equiv), "gb2312");
    EXPECT_EQ(TextEncoding::charset_from_html("<meta charset='GBK'><p>x</p>"), "GBK");
    EXPECT_EQ(TextEncoding::charset_from_html("<HEAD><META CHARSET=utf-8>"), "utf-8");
    // The tag must be named exactly meta, and "charset=" in plain text outside any tag is ignored.
    EXPECT_EQ(TextEncoding::charset_from_html("<metadata charset=gbk>"), std::nullopt);
    EXPECT_EQ(TextEncoding::charset_from_html("<p>charset=gbk</p>"), std::nullopt);
    // The 1100 spaces push the tag past the part of the page that is scanned.
    EXPECT_EQ(TextEncoding::charset_from_html(std::string(1100, ' ') + "<meta charset=gbk>"),
              std::nullopt);  // only the start of a page declares its charset

    // When both sources give a charset, the header's wins.
    EXPECT_EQ(TextEncoding::detect_charset("text/html; charset=utf-8", "<meta charset=gbk>"),
              "utf-8");
    EXPECT_EQ(TextEncoding::detect_charset("text/html", "<meta charset=gbk>"), "gbk");
    EXPECT_EQ(TextEncoding::detect_charset("", ""), std::nullopt);
}

}  // namespace
}  // namespace lx
