#include "platform/foundation/StyleSheetLimiter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lx::StyleSheetLimiter;

namespace {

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
    const auto parts = [](std::size_t count) { return "a" + repeated(" div", count - 1); };
    const auto nested = [](std::size_t depth) {
        return "p" + repeated(":not(", depth) + "a" + repeated(")", depth);
    };
    const std::string long_class = "." + std::string(StyleSheetLimiter::kMaxSelectorBytes, 'x');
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
        EXPECT_EQ(selector.declaration_bytes, 9u) << c.selector;
        EXPECT_EQ(selector.bytes, std::string(c.selector).size() + 9) << c.selector;
    }
}

}  // namespace
