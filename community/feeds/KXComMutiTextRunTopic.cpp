/*
 * Topic runs come only from check words written as "#name#", where the name has no "*".
 */
#include "community/feeds/KXComMutiTextRunTopic.h"

#include "platform/foundation/Regex.h"

KXComMutiTextRuns KXComMutiTextRunTopic::runsWithAttributedString_font_textColor_checkWords(
    lx::RichText& text,
    const lx::Font& font,
    lx::Color color,
    const std::vector<std::string>& check_words) {
    // Compiled once. If compiling fails, the filter is null and no word passes.
    static const auto filter = lx::Regex::compile("(#([^*]+)#)", {.dot_matches_all = true});
    return check_word_runs<KXComMutiTextRunTopic>(
        text, font, color, check_words,
        [&](const std::string& word) { return filter && filter->first_match(word); });
}
