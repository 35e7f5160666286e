/*
 * Checks StyleSheetLimiter::limit, which turns a style sheet into the plain text litehtml will
 * read plus a list of the kept selectors. Comments, HTML comment markers, at-rules other than
 * @media, and rules or selectors it cannot read are dropped. A selector past the part, nesting or
 * byte limits is left out while its rule keeps its other selectors. Each kept selector records its
 * key, descendant and sibling combinator counts, declaration and total bytes, the sibling walks of
 * its structural pseudo-classes, and its combinator steps read from the right.
 */
#include "platform/foundation/StyleSheetLimiter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using lx::StyleSheetLimiter;

namespace {

// Concatenates piece the given number of times; zero gives empty text.
std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// What litehtml reads of each sheet: the plain form it is written back in.
TEST(StyleSheetLimiterTest, WritesBackWhatTheLayoutLibraryReads) {
    const std::vector<std::pair<std::string, std::string>> sheets = {
        {"body{font-size:15px;color:#333} h2 , .tip{color:#cc5428}",
         "body{font-size:15px;color:#333}h2,.tip{color:#cc5428}"},
        {"/* 头 */ p { margin: 4px } /* 尾", "p{margin: 4px}"},
        {"<!-- td{padding:3px} -->", "td{padding:3px}"},
        {"@media (max-width: 400px) { p { margin: 0 } @media print { p{} } }",
         "@media (max-width: 400px){p{margin: 0}}"},
        {"@import url(a.css); @font-face { font-family: x } @charset \"gbk\"; a{}", "a{}"},
        {"a[title=\"}\"], b { c:d } a { content: \"{\" } i{x:y}", "b{c:d}i{x:y}"},
        {"a:not(b, c), d { e:f }", "d{e:f}"},
        {"p:nth-child(2n+1) > a:not(:first-child) ~ b { x:y }",
         "p:nth-child(2n+1) > a:not(:first-child) ~ b{x:y}"},
        {"a { x: \"/*\" } b { x:y }", "b{x:y}"},
        {"a) b] { x:y } c{}", "c{}"},
    };
    for (const auto& [sheet, plain] : sheets)
        EXPECT_EQ(StyleSheetLimiter::limit(sheet).text, plain) << sheet;
}

// A selector past its bounds is left out; its rule keeps its other selectors.
TEST(StyleSheetLimiterTest, LeavesOutSelectorsPastTheirBounds) {
    // Builds a selector of count compound parts: 'a' followed by count - 1 descendant 'div's.
    const auto parts = [](std::size_t count) { return "a" + repeated(" div", count - 1); };
    // Builds 'p' with depth nested :not() wrappers around 'a'.
    const auto nested = [](std::size_t depth) {
        return "p" + repeated(":not(", depth) + "a" + repeated(")", depth);
    };
    // A dot plus kMaxSelectorBytes x's is one byte over the limit, and its first kMaxSelectorBytes
    // bytes are exactly at it.
    const std::string long_class = "." + std::string(StyleSheetLimiter::kMaxSelectorBytes, 'x');
    // Each bound is tried at its limit, one past it, and far past it.
    const std::vector<std::pair<std::string, bool>> selectors = {
        {parts(StyleSheetLimiter::kMaxSelectorParts), true},
        {parts(StyleSheetLimiter::kMaxSelectorParts + 1), false},
        {parts(5'000), false},
        {nested(StyleSheetLimiter::kMaxSelectorNesting), true},
        {nested(StyleSheetLimiter::kMaxSelectorNesting + 1), false},
        {nested(10'000), false},
        {long_class.substr(0, StyleSheetLimiter::kMaxSelectorBytes), true},
        {long_class, false},
    };
    for (const auto& [selector, kept] : selectors) {
        // The selector shares its rule with 'b', so a rejection shows as the rule keeping only 'b'
        // and a single selector.
        const StyleSheetLimiter::Sheet sheet = StyleSheetLimiter::limit(selector + ", b{x:y}");
        EXPECT_EQ(sheet.text, kept ? selector + ",b{x:y}" : "b{x:y}") << selector.substr(0, 40);
        EXPECT_EQ(sheet.selectors.size(), kept ? 2u : 1u) << selector.substr(0, 40);
    }
}

// What each selector costs to match: the key of its rightmost part, the combinators that try
// every ancestor or every earlier sibling, its declarations.
TEST(StyleSheetLimiterTest, DescribesWhatEachSelectorCosts) {
    struct Case {
        const char* selector;
        const char* key;
        std::size_t descendants;
        std::size_t siblings;
    };
    // The key is the most specific simple selector of the rightmost compound, lower-cased, with an
    // id preferred over a class and a class over a tag. It is '*' when there is none, as for a
    // lone pseudo-element or an escaped colon. Only ~ adds to siblings and only a space adds to
    // descendants; > and + add to neither.
    const std::vector<Case> cases = {
        {"*", "*", 0, 0},
        {"P", "p", 0, 0},
        {"div.Tip", ".tip", 0, 0},
        {"a.b#Top:hover", "#top", 0, 0},
        {"p:not(.x)", "p", 0, 0},
        {"[lang] ::before", "*", 1, 0},
        {".a .b > .c + .d", ".d", 1, 0},
        {"x div div p", "p", 3, 0},
        {"h2 ~ p ~ span", "span", 0, 2},
        {".a\\:b", "*", 0, 0},
    };
    for (const Case& c : cases) {
        const StyleSheetLimiter::Sheet sheet =
            StyleSheetLimiter::limit(std::string(c.selector) + "{color:red}");
        ASSERT_EQ(sheet.selectors.size(), 1u) << c.selector;
        const StyleSheetLimiter::Selector& selector = sheet.selectors[0];
        EXPECT_EQ(selector.key, c.key) << c.selector;
        EXPECT_EQ(selector.descendants, c.descendants) << c.selector;
        EXPECT_EQ(selector.siblings, c.siblings) << c.selector;
        // '{color:red}' holds 9 bytes between its braces; bytes counts the selector plus those 9.
        EXPECT_EQ(selector.declaration_bytes, 9u) << c.selector;
        EXPECT_EQ(selector.bytes, std::string(c.selector).size() + 9) << c.selector;
    }
}

// What litehtml walks for each selector: the siblings before or after the element for its
// structural pseudo-classes, and the combinators with their parts' keys from the right.
TEST(StyleSheetLimiterTest, DescribesTheWalksOfEachSelector) {
    using Combinator = StyleSheetLimiter::Combinator;
    // Bit flags for walking earlier and later siblings; a selector may carry both.
    constexpr auto kBefore = StyleSheetLimiter::kWalksBefore;
    constexpr auto kAfter = StyleSheetLimiter::kWalksAfter;
    struct Case {
        const char* selector;
        std::uint8_t walks;
        bool has_pseudo_class;
        std::vector<std::pair<Combinator, std::string>> steps;
    };
    // Pseudo-classes are recognised in any letter case. first-child and nth-of-type walk earlier
    // siblings, last-of-type and nth-last-child walk later ones, and only-of-type walks both. One
    // inside :not() still counts, and :hover sets has_pseudo_class without a walk. Steps list each
    // combinator with the key of the part on its left, starting from the right.
    const std::vector<Case> cases = {
        {"p", 0, false, {}},
        {"a:hover", 0, true, {}},
        {"P:NTH-OF-TYPE(2n+1)", kBefore, true, {}},
        {"li:first-child", kBefore, true, {}},
        {"li:nth-last-child(2)", kAfter, true, {}},
        {"p:last-of-type", kAfter, true, {}},
        {"p:only-of-type", kBefore | kAfter, true, {}},
        {"p:not(:first-child)", kBefore, true, {}},
        {".c7 div > p + span ~ b",
         0,
         false,
         {{Combinator::Sibling, "span"},
          {Combinator::Adjacent, "p"},
          {Combinator::Child, "div"},
          {Combinator::Descendant, ".c7"}}},
    };
    for (const Case& c : cases) {
        const StyleSheetLimiter::Sheet sheet =
            StyleSheetLimiter::limit(std::string(c.selector) + "{color:red}");
        ASSERT_EQ(sheet.selectors.size(), 1u) << c.selector;
        const StyleSheetLimiter::Selector& selector = sheet.selectors[0];
        EXPECT_EQ(selector.walks, c.walks) << c.selector;
        EXPECT_EQ(selector.has_pseudo_class, c.has_pseudo_class) << c.selector;
        std::vector<std::pair<Combinator, std::string>> steps;
        // Only combinator and key are compared here; a step's own walks are checked below.
        for (const StyleSheetLimiter::Step& step : selector.steps)
            steps.emplace_back(step.combinator, step.key);
        EXPECT_EQ(steps, c.steps) << c.selector;
    }
    // The structural pseudo-class sits left of a combinator, so it sets that step's walks. The
    // selector's own walks stay 0 because its rightmost part, td, has none.
    const StyleSheetLimiter::Sheet zebra = StyleSheetLimiter::limit("tr:nth-child(even) td{x:y}");
    ASSERT_EQ(zebra.selectors.size(), 1u);
    ASSERT_EQ(zebra.selectors[0].steps.size(), 1u);
    EXPECT_EQ(zebra.selectors[0].steps[0].walks, kBefore);
    EXPECT_EQ(zebra.selectors[0].walks, 0);
}

}  // namespace
