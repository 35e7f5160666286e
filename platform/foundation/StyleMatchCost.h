#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/StyleSheetLimiter.h"

namespace lx {

// What matching a page's style sheets against its elements costs the layout library, as the
// page's nodes come in, in document order. litehtml keeps no index: it tries every selector
// against every element, and an element without the selector's key (its rightmost part's id,
// class or tag) fails at once. Where the element has it, litehtml checks the rest of that part,
// walks the parent's children up to the element for :nth-child and the like (from the last child
// down to it for :nth-last-child and the like), walks every ancestor for a descendant
// combinator and every earlier sibling for a sibling combinator, trying the next part at each
// that has its key, and applies the declarations of a selector that matches. A selector with a
// pseudo-class is tried twice. The cost is counted in steps of such a walk (some 15 ns each in a
// Release build), as an upper bound of what litehtml does.
class StyleMatchCost {
public:
    // A selector tried against an element that lacks its key: a tag compared, or an attribute
    // looked up (15 to 50 ns).
    static constexpr double kTryCost = 2;
    // A selector whose key the element has: the rest of its part checked, a record of the
    // selector kept and its declarations applied (about 0.5 us, and some 30 ns a byte).
    static constexpr double kPairCost = 32;
    static constexpr double kDeclarationByteCost = 2;

    // An element as the selectors see it. One the parser adds of itself (a table part, a
    // formatting element it re-creates) counts as having every key.
    struct Element {
        std::string tag;
        std::string id;
        std::vector<std::string> classes;
        bool has_every_key = false;
    };

    // The page's tree so far is a path of open elements: `kept` of them stay open, and the node
    // comes in as the last child of the innermost of them, below `made` elements the parser
    // adds of itself between (table parts: every key, open with it) and `reopened` formatting
    // elements it re-creates (every key, their place not followed).
    struct Place {
        std::size_t kept = 0;
        std::size_t made = 0;
        std::size_t reopened = 0;
    };

    // What the element costs against the selectors so far.
    double element_cost(const Element& element, Place place) const;
    // Adds the element, with the `made` elements above it; it stays open, its children
    // following, where `opens`.
    void add_element(const Element& element, Place place, bool opens);
    // What `count` further nodes (text, by its bytes, or comments) cost the sibling walks that
    // go from the last child backwards, and adding them.
    double nodes_cost(double count, std::size_t kept) const;
    void add_nodes(double count, std::size_t kept);

    // What the selectors cost against the elements so far; for those whose key every element
    // has, as if there were at least `reserve` elements.
    double selectors_cost(const std::vector<StyleSheetLimiter::Selector>& selectors,
                          std::size_t reserve) const;
    void add_selectors(const std::vector<StyleSheetLimiter::Selector>& selectors);

    std::size_t open_count() const { return open_.size(); }

private:
    static constexpr std::size_t kPowers = StyleSheetLimiter::kMaxSelectorParts;
    // An open element: its keys, the nodes under it so far, the largest index among their
    // siblings of it and the elements it lies in, and the steps each further child adds to
    // the walks from the last child backwards.
    struct Open {
        std::vector<std::string> keys;
        bool has_every_key = false;
        double nodes = 0;
        double max_index = 0;
        double walkers = 0;
    };
    // The elements of one key: how many, and the sums of their depths to each power.
    struct Elements {
        std::size_t count = 0;
        std::array<double, kPowers> depth_powers{};
    };

    using Selector = StyleSheetLimiter::Selector;
    // The steps each later sibling adds to the walks from the last child backwards: the
    // element's own, and those of parts further left, at any open element's later siblings.
    struct Walkers {
        double own = 0;
        double open = 0;
    };

    static double pair_cost(const Selector& selector);
    static std::vector<std::string> keys_of(const Element& element);
    // How many of the elements the node lies in may have the key.
    double ancestors_with(const std::string& key, Place place) const;
    // What a selector whose key the element has costs it, and the steps each later sibling
    // adds to its walks.
    double hit_cost(const Selector& selector, Place place, Walkers& walkers) const;
    void for_each_hit(const Element& element,
                      const std::function<void(const Selector&)>& visit) const;
    // What the combinators' walks of the selector cost the elements so far, at most.
    double walk_bound(const Selector& selector) const;
    double index_bound(Place place) const;
    void close_to(std::size_t kept);

    std::vector<StyleSheetLimiter::Selector> selectors_;
    std::unordered_map<std::string, std::vector<std::size_t>> selectors_by_key_;
    std::vector<Open> open_;
    std::unordered_map<std::string, std::size_t> open_keys_;
    std::size_t open_every_key_ = 0;
    double root_nodes_ = 0;
    double root_walkers_ = 0;
    // Steps every further node adds to the walks of selectors added after their elements.
    double late_walkers_ = 0;
    double nodes_ = 0;
    std::unordered_map<std::string, Elements> elements_;
    Elements every_key_elements_;
    std::size_t element_count_ = 0;
};

}  // namespace lx
