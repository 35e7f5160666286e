#pragma once

#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

namespace lx {

enum class TextAlignment { Left, Center, Right };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// What a text is laid out into: a width to wrap within (0 or less: no wrapping), limits on
// lines and height (0: none), how lines break and how they line up. Widths and heights that
// are not finite, or too large to matter (callers pass FLT_MAX for "unlimited"), mean none.
struct TextContainer {
    double width = 0;
    int max_lines = 0;
    double max_height = 0;
    LineBreakMode mode = LineBreakMode::WordWrap;
    TextAlignment alignment = TextAlignment::Left;

    // The same container with every "none" spelled 0.
    TextContainer normalized() const;
};

// Measuring of plain UTF-8 text, the stand-in for the platform's text measuring.
// Sizes are rounded up to whole points (an empty text measures 0 x 0). Results are cached by
// (text, font, width, limits, mode). On the main thread only, as all text (docs/threads.md).
class TextLayout {
public:
    // Size of the text wrapped within `width` (0 or less, or huge: unlimited, one line per
    // paragraph), limited to `max_lines` lines (0: unlimited) and to `max_height` (0 or less,
    // or huge: unlimited).
    static Size measure(const std::string& text,
                        const Font& font,
                        double width,
                        int max_lines = 0,
                        double max_height = 0,
                        LineBreakMode mode = LineBreakMode::WordWrap);

    // Size of the text on one line, without wrapping.
    static Size measure_line(const std::string& text, const Font& font);

    // Number of lines the text takes when wrapped within `width`.
    static int line_count(const std::string& text, const Font& font, double width);

    // Forgets every cached measure (for benchmarks of a cold cache).
    static void clear_cache();
};

}  // namespace lx
