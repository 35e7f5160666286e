#pragma once

#include <pango/pangocairo.h>

#include <memory>
#include <string_view>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextLayout.h"

namespace lx {

class FontMap;

// A text laid out by Pango on the calling thread, with the lines that the container shows.
// When lines are cut off in a clipping or truncating mode, the last shown line holds the rest
// of the text on one line, clipped or with an ellipsis.
//
// Pango objects stay on the thread that made them: a TextBlock is never handed to another
// thread. Sizes are exact (not rounded); callers round.
class TextBlock {
public:
    struct Line {
        PangoLayoutLine* line = nullptr;  // owned by one of the block's layouts
        std::size_t byte_offset = 0;      // where that layout's text starts in the whole text
        std::size_t start_byte = 0;       // this line's characters in the whole text
        std::size_t end_byte = 0;
        double top = 0;  // from the top of the block
        double height = 0;
        double baseline = 0;     // from the top of the block
        double width = 0;        // logical width, limited to the container's width
        double origin_dx = 0;    // from the line's logical left to its drawing origin
        double layout_left = 0;  // the line's logical left in its layout's coordinates
    };

    // `text` must be valid UTF-8 (see sanitized_utf8); `attributes` (may be null) index it
    // in bytes. Laid out with the fonts of `fonts`, or of the thread's font map when none; the
    // map must outlive the block.
    TextBlock(std::string_view text,
              const Font& font,
              PangoAttrList* attributes,
              const TextContainer& container,
              const FontMap* fonts = nullptr);
    ~TextBlock();
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    std::size_t total_line_count() const { return total_line_count_; }
    Size size() const { return size_; }
    // Where the shown lines' glyphs put ink, relative to the block's top-left corner.
    Rect ink_rect() const { return ink_rect_; }

    // The x of a line's logical left within the alignment box (the container's width, or the
    // block's own width when it does not wrap).
    double line_x(const Line& line) const;

    // Draws the shown lines with their top-left corner at `origin`; text without a colour
    // attribute takes `color`.
    void draw(cairo_t* cr, Point origin, Color color) const;

    // Rectangles (relative to the block's top-left corner) covering the bytes [start, end).
    std::vector<Rect> rects_for_bytes(std::size_t start, std::size_t end) const;

    // The caret before byte `index` (relative to the block's top-left corner): a line's height
    // and no width. The empty block has no lines and answers the empty rectangle.
    Rect caret_rect(std::size_t index) const;
    // The byte offset of the character boundary nearest to a point (relative to the block's
    // top-left corner); points above or below the lines go to the first or last line.
    std::size_t byte_index_at(Point point) const;

    // Characters drawn as a missing-glyph box.
    int unknown_glyphs_count() const;

private:
    void lay_out_rest_on_last_line(std::string_view text,
                                   const Font& font,
                                   PangoAttrList* attributes);

    const FontMap* fonts_;
    TextContainer container_;
    std::vector<PangoLayout*> layouts_;
    std::vector<Line> lines_;
    std::size_t total_line_count_ = 0;
    Size size_;
    Rect ink_rect_;
};

}  // namespace lx
