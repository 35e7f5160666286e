/*
 * Checks WComFunc's pure text helpers and the free helpers safe_html_to_text and cmp_price_desc
 * against tables of inputs and expected results. Nothing here touches files, the network or shared
 * state, so each test stands alone. The table-driven tests stream the input into the failure
 * message, so a failure names its case.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gamedata/WComFunc.h"

using nlohmann::json;

namespace {

// One version comparison. Either side may be absent, and expected is 1, 0 or -1 for a greater
// than, equal to or less than b.
struct VersionCase {
    std::optional<std::string> a;
    std::optional<std::string> b;
    int expected;
};

TEST(WComFuncVersion, ComparesDottedPartsAsNumbers) {
    // The rows pin down the rules. Dotted parts compare as whole numbers of any length, so 1.10
    // beats 1.9. Extra trailing parts are ignored, so 1.2.1 against 1.2 gives 0. An absent side
    // gives 0, and an empty text is less than 1. A part that is not a number, as in 2.a against
    // 2.0, gives 0. Leading zeros, a plus sign and minus zero do not matter, and signed parts
    // compare by value, so 1.-2 beats 1.-10.
    const std::vector<VersionCase> cases = {
        {"20160721", "20160628", 1},
        {"1.10", "1.9", 1},
        {"1.9", "1.10", -1},
        {"1.2", "1.2.0", 0},
        {"1.2.1", "1.2", 0},
        {std::nullopt, "1.0", 0},
        {"1.0", std::nullopt, 0},
        {"", "1", -1},
        {"", "", 0},
        {"2.a", "2.0", 0},
        {" 3.-1", "3.0", -1},
        {"+4", "4", 0},
        {"99999999999999999999999", "1", 1},
        // Whole numbers of any length, never saturated.
        {"99999999999999999999", "99999999999999999998", 1},
        {"20170101", "99999999999999999999", -1},
        {"4294967296", "4294967297", -1},
        {"007.1", "7.01", 0},
        {"-0", "0", 0},
        {"1.-2", "1.-10", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WComFunc::comp_v_v2(c.a, c.b), c.expected)
            << c.a.value_or("<none>") << " vs " << c.b.value_or("<none>");
    }
}

// Blanks around the digits are allowed, including a tab and the ideographic space U+3000. A line
// break, a sign, an inner blank or a letter is not. Empty, all-blank and absent input are not
// numbers.
TEST(WComFuncText, IsNum) {
    EXPECT_TRUE(WComFunc::is_num(" 123 "));
    EXPECT_TRUE(WComFunc::is_num("\t0\u3000"));
    EXPECT_FALSE(WComFunc::is_num(""));
    EXPECT_FALSE(WComFunc::is_num("   "));
    EXPECT_FALSE(WComFunc::is_num("1 2"));
    EXPECT_FALSE(WComFunc::is_num("-1"));
    EXPECT_FALSE(WComFunc::is_num("12a"));
    EXPECT_FALSE(WComFunc::is_num("12\n"));
    EXPECT_FALSE(WComFunc::is_num(std::nullopt));
}

// Tabs and Unicode space separators (U+00A0, U+2003, U+3000) are trimmed from both ends. The inner
// space is kept, and line breaks at the ends stay.
TEST(WComFuncText, TrimsTabsAndSpaceSeparatorsButNotLineBreaks) {
    EXPECT_EQ(WComFunc::kick_h_t_blank("  \t英雄 名\u00a0\u3000"), "英雄 名");
    EXPECT_EQ(WComFunc::kick_h_t_blank("\nab\n"), "\nab\n");
    EXPECT_EQ(WComFunc::kick_h_t_blank("\u2003"), "");
    EXPECT_EQ(WComFunc::kick_h_t_blank(""), "");
    // A stray byte is kept as it is, not taken for a blank.
    EXPECT_EQ(WComFunc::kick_h_t_blank(" \xe3 "), "\xe3");
}

// Any letter case of <br> becomes a line break and any case of &middot; becomes a dot. Other tags,
// unclosed ones and <br/> included, are dropped with their attributes. A < with no > after it
// stays, and other entities such as &amp; are left as written.
TEST(WComFuncText, HtmlToText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a<BR>b<br>c", "a\nb\nc"},
        {"x&MIDDOT;y&middot;z", "x.y.z"},
        {"<p class=\"t\">word</p>", "word"},
        {"1 < 2 and more", "1 < 2 and more"},
        {"<b>a</b> <b>b</b> <i>c", "a b c"},
        {"<br/>x", "x"},
        // Runs go in the order met: a later copy of an earlier tag is not taken out ahead of
        // the scan, so the "<" before it opens a run that ends at its ">".
        {"<b>x < y <b>z", "x z"},
        {"&amp;", "&amp;"},
        {"", ""},
    };
    for (const auto& [html, text] : cases)
        EXPECT_EQ(WComFunc::chg_html_to_text(html), text) << html;
    EXPECT_EQ(safe_html_to_text(std::nullopt), "");
    EXPECT_EQ(safe_html_to_text("<font>YES</font>"), "YES");
}

// The notice alternates 10000 numbered spans with a <Br>. Each span tag is dropped, each <Br>
// becomes a line break, and the trailing 100001 unmatched < characters stay as they are.
TEST(WComFuncText, HtmlToTextOfALongNoticeWithDistinctTags) {
    // Some 250 KB with 20000 distinct tags, the shape of a notice that once froze start-up.
    std::string html;
    std::string expected;
    for (int i = 0; i < 10000; ++i) {
        html += "<span id=\"n" + std::to_string(i) + "\">字</span><Br>";
        expected += "字\n";
    }
    html += "<" + std::string(100000, '<');
    expected += "<" + std::string(100000, '<');
    EXPECT_EQ(WComFunc::chg_html_to_text(html), expected);
}

// The result is the text after the first start marker up to the next end marker, trimmed. No end
// marker after the start, or no marker at all, answers nullopt, and adjacent markers give an empty
// text.
TEST(WComFuncText, SubstringBetweenMarkers) {
    EXPECT_EQ(WComFunc::substr_start_end_src("<t>", "</t>", "x<t>  标题 </t><t>b</t>"), "标题");
    EXPECT_EQ(WComFunc::substr_start_end_src("[", "]", "a] [b"), std::nullopt);
    EXPECT_EQ(WComFunc::substr_start_end_src("[", "]", "no marker"), std::nullopt);
    EXPECT_EQ(WComFunc::substr_start_end_src("[", "]", "[]"), "");
}

// The path is cut at the last slash. A path with no slash comes back unchanged, and one whose only
// slash leads gives an empty text.
TEST(WComFuncText, ParentPath) {
    EXPECT_EQ(WComFunc::get_parent_path("/a/b/c.json"), "/a/b");
    EXPECT_EQ(WComFunc::get_parent_path("file"), "file");
    EXPECT_EQ(WComFunc::get_parent_path("/top"), "");
}

// Each pair of hex digits is read as one channel, in either letter case.
TEST(WComFuncColor, ReadsSixHexDigits) {
    EXPECT_EQ(WComFunc::getColor("EEb422"), lx::Color::rgb255(0xEE, 0xB4, 0x22));
    EXPECT_EQ(WComFunc::getColor("000000"), lx::Color::rgb255(0, 0, 0));
}

// Both the value and the key must be present. If either is missing, the dictionary is left
// untouched and the call answers false.
TEST(WComFuncDictionary, SafeSetStoresOnlyWhenBothPresent) {
    json dictionary = json::object();
    EXPECT_FALSE(WComFunc::msafe_set_object_forKey(dictionary, std::nullopt, "k"));
    EXPECT_FALSE(WComFunc::msafe_set_object_forKey(dictionary, json("v"), std::nullopt));
    EXPECT_TRUE(dictionary.empty());
    EXPECT_TRUE(WComFunc::msafe_set_object_forKey(dictionary, json("v"), "k"));
    EXPECT_EQ(dictionary, json({{"k", "v"}}));
}

// Prices compare as numbers, highest first, so 2000 comes before 300 even though "300" sorts
// higher as text. Equal prices compare false both ways, so stable_sort keeps a, c and e in input
// order. An item without a price sorts after every priced one.
TEST(CmpPriceDesc, IsAStrictOrderingThatKeepsEqualPricesInOrder) {
    json a = {{"key", "a"}, {"price", "300"}};
    json b = {{"key", "b"}, {"price", "2000"}};
    json c = {{"key", "c"}, {"price", "300"}};
    json d = {{"key", "d"}};
    json e = {{"key", "e"}, {"price", "300"}};
    EXPECT_TRUE(cmp_price_desc(b, a));
    EXPECT_FALSE(cmp_price_desc(a, b));
    EXPECT_FALSE(cmp_price_desc(a, c));
    EXPECT_FALSE(cmp_price_desc(c, a));
    EXPECT_FALSE(cmp_price_desc(a, a));

    std::vector<json> items = {a, d, b, c, e};
    std::stable_sort(items.begin(), items.end(), cmp_price_desc);
    std::vector<std::string> keys;
    for (const auto& item : items)
        keys.push_back(item["key"]);
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c", "e", "d"}));
}

}  // namespace
