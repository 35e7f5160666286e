/*
 * Gives runs their text, font, colour and range and marks a range of a rich text as a run's. The
 * range finder turns the byte places of a word into UTF-16 ranges that the rich text's range
 * setters take.
 */
#include "community/feeds/KXComMutiTextRun.h"

KXComMutiTextRun::KXComMutiTextRun(std::string text,
                                   lx::Font font,
                                   lx::Color color,
                                   lx::TextRange range)
    : text_(std::move(text)), font_(std::move(font)), textColor_(color), range_(range) {}

void KXComMutiTextRun::decorateToAttributedString_range(lx::RichText& text, lx::TextRange range) {
    if (text.empty())
        return;
    // The run object is what a view's layout hands back per glyph run, so that the view can find
    // this run under a tap.
    text.set_run_object(range, shared_from_this());
    text.set_color(range, textColor_);
    text.set_font(range, font_);
}

void KXComMutiTextRun::drawRunWithRect(lx::Painter&, lx::Rect) {}

std::vector<lx::TextRange> KXComMutiTextRun::literal_ranges(const lx::RichText& text,
                                                            std::string_view word) {
    std::vector<lx::TextRange> ranges;
    if (word.empty())
        return ranges;
    const std::string& whole = text.text();
    const lx::UnicodeOffsets& offsets = text.offsets();
    // Searching again from the end of a match keeps matches apart, e.g. "aa" in "aaaa" is found at
    // 0 and 2, but only once in "aaa".
    for (std::size_t at = whole.find(word); at != std::string::npos;
         at = whole.find(word, at + word.size())) {
        // Byte places are mapped to UTF-16 places, because ranges count UTF-16 units.
        std::size_t start = offsets.utf16_offset(at);
        // A word that begins inside a character (possible only for ill-formed words) is no
        // match of whole characters.
        if (offsets.byte_offset(start) != at)
            continue;
        std::size_t end = offsets.utf16_offset(at + word.size());
        ranges.push_back({start, end - start});
    }
    return ranges;
}
