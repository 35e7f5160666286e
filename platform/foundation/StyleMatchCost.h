#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/StyleSheetLimiter.h"

namespace lx {

// What matching a page's style sheets against its elements costs the layout library, as
// HtmlNestingLimiter lets sheets and elements through in the page's order. litehtml tries every
// selector against every element, cheaply where the element lacks what the selector's rightmost
// part asks (its key). Where the element has it, each descendant combinator tries every ancestor
// from where the one before stopped, each general sibling combinator every earlier sibling, and
// a selector that matches has its rule's declarations read again and applied. The cost of such a
// pair is counted in ancestors tried (some 15 ns each in a Release build): kPairCost for the
// match and its declarations' bytes, then the ancestors to the power of the descendant
// combinators times the elements so far (bounding the siblings) to the power of the general
// sibling combinators.
class StyleMatchCost {
public:
    // A matched selector costs some microseconds, and each byte of its declarations some 30 ns.
    static constexpr double kPairCost = 512;
    static constexpr double kDeclarationByteCost = 2;

    // An element as the selectors' keys see it. One the parser adds of itself (a table part, a
    // formatting element it re-creates) counts as having every key.
    struct Element {
        std::string tag;
        std::string id;
        std::vector<std::string> classes;
        bool has_every_key = false;
        // Its ancestors, at most.
        std::size_t depth = 0;
    };

    // What the element costs against the selectors so far.
    double element_cost(const Element& element) const;
    void add_element(const Element& element);
    // What the selectors cost against the elements so far; for those whose key every element
    // has, as if there were at least `reserve` elements.
    double selectors_cost(const std::vector<StyleSheetLimiter::Selector>& selectors,
                          std::size_t reserve) const;
    void add_selectors(const std::vector<StyleSheetLimiter::Selector>& selectors);

private:
    static constexpr std::size_t kPowers = StyleSheetLimiter::kMaxSelectorParts;
    // The elements of one key: how many, and the sums of their depths to each power.
    struct Elements {
        std::size_t count = 0;
        std::array<double, kPowers> depth_powers{};
    };
    // The selectors of one key: what their pairs cost but for the walks, and how many of them
    // have each number of descendant and general sibling combinators.
    struct Selectors {
        double flat = 0;
        std::array<std::array<double, kPowers>, kPowers> combinators{};
    };

    double cost(const Selectors& selectors, std::size_t depth) const;
    static double pair_cost(const StyleSheetLimiter::Selector& selector);

    std::unordered_map<std::string, Elements> elements_;
    Elements every_key_elements_;
    std::unordered_map<std::string, Selectors> selectors_;
    Selectors all_selectors_;
    std::size_t element_count_ = 0;
};

}  // namespace lx
