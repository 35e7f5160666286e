#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/TextRange.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UnicodeOffsets.h"

namespace lx {

class TextBlock;

// One laid-out line: the characters it shows, its baseline and its rectangle, both measured
// from the top-left corner of the text.
struct TextLineMetrics {
    TextRange range;
    double baseline = 0;
    Rect rect;
};

// A UTF-8 text with a font and a colour for every character, set by ranges in UTF-16 units
// (TextRange). Ranges that run past the end are cut to the text; ill-formed UTF-8 is replaced
// by U+FFFD when the text is set, one per maximal ill-formed part as Text counts it, so UTF-16
// positions agree with Text's.
//
// Laying out happens on the calling thread; an AttributedText itself is a plain value that
// may be copied to another thread.
class AttributedText {
public:
    AttributedText();
    AttributedText(const std::string& text, const Font& font, Color color);

    const std::string& text() const { return text_; }
    // The font and colour the text was made with.
    const Font& font() const { return font_; }
    Color color() const { return color_; }
    // In UTF-16 units.
    std::size_t length() const { return offsets_.utf16_length(); }

    void set_font(TextRange range, const Font& font);
    void set_color(TextRange range, Color color);
    void append(const std::string& text, const Font& font, Color color);

    Font font_at(std::size_t index) const;
    Color color_at(std::size_t index) const;

    // The size the text takes, rounded up to whole points.
    Size measure(double width,
                 int max_lines = 0,
                 double max_height = 0,
                 LineBreakMode mode = LineBreakMode::WordWrap) const;
    std::vector<TextLineMetrics> line_metrics(const TextContainer& container) const;
    // Rectangles that the characters of `range` occupy (one or more a line), for hit tests.
    std::vector<Rect> rects_for_range(TextRange range, const TextContainer& container) const;

    // The text laid out by Pango on this thread (used by the painter).
    std::unique_ptr<TextBlock> lay_out(const TextContainer& container) const;

private:
    struct Style {
        Font font;
        Color color;
    };

    // Makes sure a run starts at `index` (a UTF-16 offset within the text).
    void split_at(std::size_t index);
    template <class Change>
    void restyle(TextRange range, Change change);
    const Style& style_at(std::size_t index) const;

    std::string text_;
    Font font_;
    Color color_;
    UnicodeOffsets offsets_;
    // Runs by their first UTF-16 offset; a run lasts until the next one starts.
    std::map<std::size_t, Style> runs_;
};

}  // namespace lx
