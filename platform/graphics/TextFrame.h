#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/TextRange.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/RichText.h"

typedef struct _PangoLayout PangoLayout;

namespace lx {

class Painter;

// One glyph run of a line: consecutive characters that share every attribute.
struct TextGlyphRun {
    TextRange range;    // UTF-16 units of the whole text
    double offset = 0;  // from the line's origin to the run's first character
    double width = 0;   // typographic (advance) width
    double ascent = 0;
    double descent = 0;
    std::shared_ptr<TextRunObject> object;
};

struct TextFrameLine {
    TextRange range;
    // The line's left end on its baseline, from the frame's top-left corner (y grows down).
    Point origin;
    double ascent = 0;
    double descent = 0;
    double width = 0;  // typographic width
    std::vector<TextGlyphRun> runs;
};

// A rich text laid out by Pango into a width (0 or less, or not finite: no wrapping), words
// wrapped, with the text's line spacing between lines: the platform's framesetter. It counts
// lines, reports their origins, glyph runs and widths, the size the text suggests and draws.
// Lines that do not fit the height (0 or less, or not finite: none) are left out, the first one
// always stays. Pango objects stay on the thread that made them: a frame is never handed on.
class TextFrame {
public:
    TextFrame(const RichText& text, Size constraint);
    ~TextFrame();
    TextFrame(const TextFrame&) = delete;
    TextFrame& operator=(const TextFrame&) = delete;

    const std::vector<TextFrameLine>& lines() const { return lines_; }
    // Width of the widest line and height down to the last line's bottom.
    Size suggested_size() const { return suggested_; }

    // Draws the shown lines with the frame's top-left corner at `origin`.
    void draw(Painter& painter, Point origin) const;

private:
    PangoLayout* layout_ = nullptr;
    std::vector<TextFrameLine> lines_;
    Size suggested_;
};

}  // namespace lx
