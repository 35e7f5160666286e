#pragma once

#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

namespace lx {

enum class TextAlignment { Left, Center, Right };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// Measuring of plain UTF-8 text, the stand-in for the platform's text measuring.
// Results are cached by (text, font, width, alignment, limits); safe from any thread.
class TextLayout {
public:
    // Size of the text wrapped within `width` (0 or less: unlimited, one line per paragraph),
    // limited to `max_lines` lines (0: unlimited) and to `max_height` (0 or less: unlimited).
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
};

}  // namespace lx
