#pragma once

#include <cstddef>
#include <string_view>

#include "platform/foundation/TextRange.h"

// What the keywords of a search may be, checked alike by the search fields and the backend.
// The post search tests every blank-separated word against each post it reads, so the size of
// the keywords bounds the time a search holds the store: a megabyte of short words once held
// it for seconds. The bounds sit far above any real search ("<hero>出装", a zone's name).
class CommunitySearchKeywords {
public:
    // Composed characters, and CommunityTextLimit's bytes for as many.
    static constexpr std::size_t max_length = 50;
    // Blank-separated words.
    static constexpr std::size_t max_words = 10;

    enum class Fault { None, TooLong, TooManyWords, HoldsNul };

    CommunitySearchKeywords() = delete;

    static Fault check(std::string_view keywords);
    // Whether a search field holding `text` may take `replacement` over `range` (UTF-16
    // units): a change that leaves keywords check() refuses is refused, unless it shortens
    // the text.
    static bool accepts_edit(std::string_view text,
                             lx::TextRange range,
                             std::string_view replacement);
};
