#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lx {

// Reads a page's style sheet and writes it back in a plain form, holding only what the layout
// library may read at a bounded cost. litehtml splits a selector again at each of its parts,
// keeps a copy of a rule's declarations for each of its selectors, reads the argument of a
// pseudo-class again for every element it tries, and tries a descendant combinator against
// every ancestor (each further one against every ancestor of those): one selector of thousands
// of parts, or of :not( nested thousands deep, held the main thread for minutes. A selector
// longer, of more parts or nested deeper than the bounds below is left out, its rule keeping its
// other selectors. Left out too: comments, at-rules but for @media (litehtml reads no other but
// @import, and linked sheets are never fetched), an @media inside another, and whatever the
// library would read otherwise than this reader does (a brace, a comma or a comment opener
// inside a string). What each selector let through costs is described for HtmlNestingLimiter.
class StyleSheetLimiter {
public:
    // Real selectors are some tens of bytes, of a few parts, with a pseudo-class argument or an
    // attribute nested inside another at most.
    static constexpr std::size_t kMaxSelectorBytes = 256;
    static constexpr std::size_t kMaxSelectorParts = 8;
    static constexpr std::size_t kMaxSelectorNesting = 2;

    // How a compound selector's pseudo-classes walk the element's siblings: litehtml counts an
    // element's place among its parent's children from the first child (:nth-child,
    // :first-of-type, ...), from the last (:nth-last-child, :last-of-type, ...) or both
    // (:only-of-type), each time it tries the selector.
    enum Walks : std::uint8_t { kNoWalk = 0, kWalksBefore = 1, kWalksAfter = 2 };
    enum class Combinator : std::uint8_t { Descendant, Child, Adjacent, Sibling };
    // A combinator and the compound on its left, as litehtml tries them from the right.
    struct Step {
        Combinator combinator = Combinator::Descendant;
        std::string key;
        std::uint8_t walks = kNoWalk;
    };
    struct Selector {
        // What the rightmost part asks of an element, lower case: an id ("#top"), a class
        // (".tip"), a tag ("p"), or nothing ("*"). An element without it never matches.
        std::string key;
        // What the rightmost part's pseudo-classes walk, and whether it has any: a selector
        // with a pseudo-class is tried a second time where the rest matches.
        std::uint8_t walks = kNoWalk;
        bool has_pseudo_class = false;
        // The combinators and their compounds, from the rightmost leftwards.
        std::vector<Step> steps;
        // Combinators tried against every ancestor, and against every earlier sibling.
        std::size_t descendants = 0;
        std::size_t siblings = 0;
        // The bytes of the rule's declarations, read again for every element it matches.
        std::size_t declaration_bytes = 0;
        // The selector's own bytes with its copy of the declarations.
        std::size_t bytes = 0;
    };
    struct Sheet {
        std::string text;
        std::vector<Selector> selectors;
    };

    static Sheet limit(std::string_view sheet);
};

}  // namespace lx
