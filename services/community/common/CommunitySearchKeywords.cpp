/*
 * Enforces the search-keyword bounds: check() refuses a NUL, then too many bytes or composed
 * characters, then too many words; accepts_edit() applies a proposed field edit and checks the
 * result.
 */
#include "services/community/common/CommunitySearchKeywords.h"

#include <string>

#include "platform/foundation/Text.h"
#include "services/community/common/CommunityTextLimit.h"

CommunitySearchKeywords::Fault CommunitySearchKeywords::check(std::string_view keywords) {
    // A NUL ends the text for the full-text index's query parser: no keyword holds one.
    if (keywords.find('\0') != std::string_view::npos)
        return Fault::HoldsNul;
    if (!CommunityTextLimit::holds(keywords, max_length) ||
        lx::Text::composed_count(keywords) > max_length)
        return Fault::TooLong;
    // Only the space character separates words: "a  b" is two words, and a tab does not split one.
    std::size_t words = 0;
    bool in_word = false;
    for (char c : keywords) {
        if (c != ' ' && !in_word)
            ++words;
        in_word = c != ' ';
    }
    return words > max_words ? Fault::TooManyWords : Fault::None;
}

bool CommunitySearchKeywords::accepts_edit(std::string_view text,
                                           lx::TextRange range,
                                           std::string_view replacement) {
    const lx::ByteRange bytes = lx::Text::byte_range_for_utf16(text, range);
    std::string changed(text);
    changed.replace(bytes.offset, bytes.length, replacement);
    // An edit that does not lengthen the text passes even when the text already fails check(), so
    // deleting can bring it back within bounds.
    return changed.size() <= text.size() || check(changed) == Fault::None;
}
