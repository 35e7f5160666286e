#include "platform/foundation/StyleMatchCost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/StyleSheetLimiter.h"

using lx::StyleMatchCost;

namespace {

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// What `count` paragraphs side by side cost under the sheet, each holding a word of text.
double paragraphs_cost(const std::string& sheet, int count) {
    StyleMatchCost cost;
    cost.add_selectors(lx::StyleSheetLimiter::limit(sheet).selectors);
    const StyleMatchCost::Element paragraph{.tag = "p"};
    double work = 0;
    for (int i = 0; i < count; ++i) {
        work += cost.element_cost(paragraph, {.kept = 0});
        cost.add_element(paragraph, {.kept = 0}, true);
        work += cost.nodes_cost(1, 1);
        cost.add_nodes(1, 1);
    }
    return work;
}

// Selectors whose key the paragraphs lack are tried and fail at once; those that walk the
// siblings cost the square of the paragraphs, from either end; a descendant combinator whose
// parts on the left no ancestor has walks the ancestors once.
TEST(StyleMatchCostTest, PricesWhatTheLayoutLibraryWalks) {
    const int n = 1'000;
    const double tried = StyleMatchCost::kTryCost * n;
    const double matched = StyleMatchCost::kPairCost + 9 * StyleMatchCost::kDeclarationByteCost;
    EXPECT_DOUBLE_EQ(paragraphs_cost(".x{color:red}", n), tried);
    EXPECT_DOUBLE_EQ(paragraphs_cost("p{color:red}", n), n * (StyleMatchCost::kTryCost + matched));
    const double walked = n * (n - 1) / 2.0;
    for (const char* sheet : {"p:nth-of-type(2n+1){color:red}", "p:first-child{color:red}",
                              "p:nth-last-child(3){color:red}", "p:last-of-type{color:red}"}) {
        const double work = paragraphs_cost(sheet, n);
        EXPECT_GE(work, walked) << sheet;
        EXPECT_LE(work, walked + 2 * n * (StyleMatchCost::kTryCost + matched)) << sheet;
    }
    EXPECT_LT(paragraphs_cost("div p:only-child{color:red}", 10), 1'000);

    // 250 nested divs, then a paragraph: `x div div p` may try every div from every div above
    // it; `div .c7 p` walks the ancestors once, as none has the class.
    const auto deep_cost = [](const std::string& sheet) {
        StyleMatchCost cost;
        cost.add_selectors(lx::StyleSheetLimiter::limit(sheet).selectors);
        for (std::size_t i = 0; i < 250; ++i)
            cost.add_element({.tag = "div"}, {.kept = i}, true);
        return cost.element_cost({.tag = "p"}, {.kept = 250});
    };
    EXPECT_GT(deep_cost("x div div p{color:red}"), 250.0 * 250 * 250);
    EXPECT_LT(deep_cost("div .c7 p{color:red}"), 1'000);
}

// A sheet after the elements is priced against all of them, and its walks from the last
// child at every node to come.
TEST(StyleMatchCostTest, PricesLateSheetsAgainstTheElementsSoFar) {
    StyleMatchCost cost;
    for (int i = 0; i < 100; ++i)
        cost.add_element({.tag = "p"}, {.kept = 0}, false);
    const auto selectors = lx::StyleSheetLimiter::limit("p:last-child{color:red}").selectors;
    EXPECT_GE(cost.selectors_cost(selectors, 0), 100.0 * 100);
    cost.add_selectors(selectors);
    EXPECT_GE(cost.nodes_cost(1, 0), 100);
    EXPECT_DOUBLE_EQ(
        StyleMatchCost().selectors_cost(
            lx::StyleSheetLimiter::limit(repeated("*{color:red}", 2)).selectors, 10),
        2 * 10 * (StyleMatchCost::kPairCost + 9 * StyleMatchCost::kDeclarationByteCost + 1));
}

}  // namespace
