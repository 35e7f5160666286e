/*
 * Turns a run into an invisible inline box that is sized from the run's font. The decoration first
 * marks the range like any run, then gives it box metrics and a clear colour, so that only what
 * the run draws itself shows.
 */
#include "community/feeds/KXComMutiTextRunDelegate.h"

#include "platform/graphics/TextFrame.h"

namespace {

// The font's ascender and descender, as one line of it lays out.
std::pair<double, double> font_extents(const lx::Font& font) {
    // Lays out one "M" with no size limit; with no line, the extents fall back to the font's line
    // height and no descent.
    lx::TextFrame frame(lx::RichText("M", font, lx::Color::black()), {0, 0});
    if (frame.lines().empty())
        return {font.line_height(), 0};
    return {frame.lines()[0].ascent, frame.lines()[0].descent};
}

}  // namespace

void KXComMutiTextRunDelegate::decorateToAttributedString_range(lx::RichText& text,
                                                                lx::TextRange range) {
    KXComMutiTextRun::decorateToAttributedString_range(text, range);
    if (text.empty())
        return;
    // The descent getter returns a negative number, so negating it gives the box a positive
    // descent.
    text.set_inline_box(range,
                        {mutiTextRunGetAscent(), -mutiTextRunGetDescent(), mutiTextRunGetWidth()});
    // Hides the characters under the box.
    text.set_color(range, lx::Color::clear());
}

double KXComMutiTextRunDelegate::mutiTextRunGetAscent() const {
    return font_extents(font()).first;
}

double KXComMutiTextRunDelegate::mutiTextRunGetDescent() const {
    return -font_extents(font()).second;
}

double KXComMutiTextRunDelegate::mutiTextRunGetWidth() const {
    // The descent is negative, so this sums the extents, e.g. an ascent of 12 and a descent of -3
    // give a width of 15.
    return mutiTextRunGetAscent() - mutiTextRunGetDescent();
}
