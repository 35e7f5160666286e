/*
 * Checks HtmlEntities against tables of input and expected output, one for text and one for
 * attribute values. Each case's input is printed when it fails. In text, named, decimal and hex
 * references are decoded; unknown or empty ones stay as written; &#0 and values past U+10FFFF
 * become U+FFFD; and markup is kept as plain text.
 */
#include "platform/foundation/HtmlEntities.h"

#include <gtest/gtest.h>

namespace {

using lx::HtmlEntities;

TEST(HtmlEntitiesTest, TextReadsEveryReferenceAndKeepsTagsAsText) {
    struct Case {
        std::string text;
        std::string decoded;
    };
    const Case cases[] = {
        {"", ""},
        {"后羿出装", "后羿出装"},
        {"&quot;李白&quot;连招", "\"李白\"连招"},
        {"a &amp; b &lt;c&gt; &#39;d&#x27; &middot;", "a & b <c> 'd' \u00b7"},
        {"&ldquo;新版本&rdquo;&hellip;&nbsp;", "\u201c新版本\u201d\u2026\u00a0"},
        {"&amp;amp; &copy 2016", "&amp; \u00a9 2016"},
        {"&unknown; & &#; &", "&unknown; & &#; &"},
        {"<b>粗</b>&amp;</title><script>x</script>", "<b>粗</b>&</title><script>x</script>"},
        {"&#0;&#x110000;", "\ufffd\ufffd"},
        {"\n 换行&amp;\t", "\n 换行&\t"},
    };
    // The string "&amp;amp;" decodes to "&amp;", which shows that references are read in a single
    // pass and never decoded twice.
    for (const auto& c : cases)
        EXPECT_EQ(HtmlEntities::decode_text(c.text), c.decoded) << c.text;
}

TEST(HtmlEntitiesTest, AttributesReadReferencesAsAddressesNeedThem) {
    struct Case {
        std::string value;
        std::string decoded;
    };
    // In text, "&copy 2016" decodes without its semicolon. In an attribute, "&copy=2" stays as
    // written, so query strings such as "?a=1&copy=2" come through unchanged.
    const Case cases[] = {
        {"/a/b.shtml", "/a/b.shtml"},
        {"/list.shtml?id=1&amp;page=2", "/list.shtml?id=1&page=2"},
        {"/x?a=1&copy=2&amp=3", "/x?a=1&copy=2&amp=3"},
        {"&#104;ttp://h.cn/&quot;q", "http://h.cn/\"q"},
        {"a\"b&lt;", "a\"b<"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlEntities::decode_attribute(c.value), c.decoded) << c.value;
}

}  // namespace
