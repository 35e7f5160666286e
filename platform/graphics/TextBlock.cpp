/*
 * Lays out UTF-8 text with Pango into a container, keeps the lines that fit its line and height
 * limits, and answers drawing, selection, caret and hit-test queries from those lines. The
 * constructor builds one layout of the whole text and collects a Line for each kept line. When
 * lines were dropped in a clipping or truncating mode, it swaps the last kept line for the single
 * line of a second layout holding the rest of the text. Each Line points into one of the layouts
 * in layouts_, and its byte_offset turns whole-text bytes into that layout's indices. Every query
 * adds line_x to the line's own coordinates.
 */
#include "platform/graphics/TextBlock.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/graphics/FontMap.h"
#include "platform/graphics/FontSystem.h"

namespace lx {

namespace {

// Pango units to points: with PANGO_SCALE at 1024, 2048 units give 2.0.
double from_units(int value) {
    return double(value) / PANGO_SCALE;
}

PangoLayout* new_layout(const FontMap* fonts,
                        std::string_view text,
                        const Font& font,
                        PangoAttrList* attributes) {
    // The given map's context when there is one, otherwise the calling thread's context.
    PangoLayout* layout = pango_layout_new(fonts ? fonts->context() : FontSystem::thread_context());
    auto desc = FontSystem::description(font);
    pango_layout_set_font_description(layout, desc.get());
    // The length is passed, so the view need not end in a NUL.
    pango_layout_set_text(layout, text.data(), int(text.size()));
    if (attributes)
        pango_layout_set_attributes(layout, attributes);
    return layout;
}

// Clip, WordWrap and CharWrap get no ellipsis.
PangoEllipsizeMode ellipsize_mode(LineBreakMode mode) {
    switch (mode) {
        case LineBreakMode::TruncateHead:
            return PANGO_ELLIPSIZE_START;
        case LineBreakMode::TruncateMiddle:
            return PANGO_ELLIPSIZE_MIDDLE;
        case LineBreakMode::TruncateTail:
            return PANGO_ELLIPSIZE_END;
        default:
            return PANGO_ELLIPSIZE_NONE;
    }
}

// True for Clip and the three Truncate modes: those fold the dropped lines into the last shown
// one.
bool shows_rest_on_last_line(LineBreakMode mode) {
    return mode != LineBreakMode::WordWrap && mode != LineBreakMode::CharWrap;
}

// The line under the iterator, placed `top_offset` below the block's top.
TextBlock::Line make_line(PangoLayoutIter* iter, std::size_t byte_offset, double top_offset) {
    TextBlock::Line line;
    line.line = pango_layout_iter_get_line_readonly(iter);
    PangoRectangle in_layout;
    // in_layout is in the layout's coordinates, so its x includes the alignment shift; own is the
    // line's extents taken alone.
    pango_layout_iter_get_line_extents(iter, nullptr, &in_layout);
    PangoRectangle own;
    pango_layout_line_get_extents(line.line, nullptr, &own);

    line.byte_offset = byte_offset;
    // start_index counts from the start of this layout's text, so byte_offset shifts it into the
    // whole text: in a rest layout starting at byte 120, index 0 becomes 120.
    line.start_byte = byte_offset + std::size_t(line.line->start_index);
    line.end_byte = line.start_byte + std::size_t(line.line->length);
    line.top = top_offset + from_units(in_layout.y);
    line.height = from_units(in_layout.height);
    line.baseline = top_offset + from_units(pango_layout_iter_get_baseline(iter));
    line.width = from_units(own.width);
    // Moving the drawing origin by -own.x puts the line's logical left exactly at line_x.
    line.origin_dx = -from_units(own.x);
    // Kept so that x values Pango gives in layout coordinates can be brought back to the line's
    // own left.
    line.layout_left = from_units(in_layout.x);
    return line;
}

}  // namespace

TextBlock::TextBlock(std::string_view text,
                     const Font& font,
                     PangoAttrList* attributes,
                     const TextContainer& any,
                     const FontMap* fonts)
    : fonts_(fonts), container_(any.normalized()) {
    // The normalized container, so a width or height of 0 means none from here on.
    const TextContainer& container = container_;
    // Empty text leaves no lines and a zero size; every query checks for that first.
    if (text.empty())
        return;

    PangoLayout* layout = new_layout(fonts_, text, font, attributes);
    layouts_.push_back(layout);
    // Only a positive width wraps. Clip and truncate modes wrap here too, and their overflow is
    // folded later.
    if (container.width > 0) {
        pango_layout_set_width(layout, pango_units_from_double(container.width));
        pango_layout_set_wrap(layout, container.mode == LineBreakMode::CharWrap
                                          ? PANGO_WRAP_CHAR
                                          : PANGO_WRAP_WORD_CHAR);
    }
    // Every line Pango made, before any limit; lines_ may end up shorter.
    total_line_count_ = std::size_t(pango_layout_get_line_count(layout));

    // For example 5 lines with max_lines 2 keep at most 2.
    std::size_t limit = total_line_count_;
    if (container.max_lines > 0)
        limit = std::min(limit, std::size_t(container.max_lines));

    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        if (lines_.size() >= limit)
            break;
        Line line = make_line(iter, 0, 0);
        // The first line always shows, even when the height cannot hold it.
        const double tolerance = 0.01;
        // The tolerance absorbs rounding: with max_height 40, a line from 20 to 40.005 still fits.
        if (container.max_height > 0 && !lines_.empty() &&
            line.top + line.height > container.max_height + tolerance)
            break;
        lines_.push_back(line);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);

    // Runs only when lines were dropped. In WordWrap and CharWrap the dropped lines simply vanish.
    if (lines_.size() < total_line_count_ && shows_rest_on_last_line(container.mode))
        lay_out_rest_on_last_line(text, font, attributes);

    // A clipped line can be wider than the container; its width is capped so sizes stay within it.
    for (Line& line : lines_) {
        if (container.width > 0)
            line.width = std::min(line.width, container.width);
        size_.width = std::max(size_.width, line.width);
    }
    // lines_ is not empty here, because the first line is always kept.
    size_.height = lines_.back().top + lines_.back().height;

    // Must run after size_ is final, since line_x aligns within size_.width when the block does
    // not wrap. Ink extents are relative to the baseline, so y adds the line's baseline. Lines
    // with no ink, such as only spaces, are skipped.
    for (const Line& line : lines_) {
        PangoRectangle ink;
        pango_layout_line_get_extents(line.line, &ink, nullptr);
        if (ink.width <= 0 || ink.height <= 0)
            continue;
        const Rect rect(line_x(line) + line.origin_dx + from_units(ink.x),
                        line.baseline + from_units(ink.y), from_units(ink.width),
                        from_units(ink.height));
        ink_rect_ = ink_rect_.united(rect);
    }
}

// Every Line::line points into these layouts, so they go only with the block.
TextBlock::~TextBlock() {
    for (PangoLayout* layout : layouts_)
        g_object_unref(layout);
}

void TextBlock::lay_out_rest_on_last_line(std::string_view text,
                                          const Font& font,
                                          PangoAttrList* attributes) {
    // The last kept line is replaced by one line that starts where it started.
    const Line cut = lines_.back();
    lines_.pop_back();

    // The rest of the text joined into one paragraph: newlines become spaces, which keeps
    // every byte offset (and so every attribute) in place.
    std::string rest(text.substr(cut.start_byte));
    // Each swap is one byte for one byte, so offsets stay valid.
    std::replace(rest.begin(), rest.end(), '\n', ' ');
    std::replace(rest.begin(), rest.end(), '\r', ' ');

    PangoAttrList* rest_attributes = nullptr;
    if (attributes) {
        rest_attributes = pango_attr_list_copy(attributes);
        // Moves the attributes back by cut.start_byte so they index `rest`: a span at bytes 130 to
        // 140, with the cut at 120, becomes 10 to 20.
        pango_attr_list_update(rest_attributes, 0, int(cut.start_byte), 0);
    }
    PangoLayout* layout = new_layout(fonts_, rest, font, rest_attributes);
    // The layout holds its own reference to the list, so this copy can be released at once.
    if (rest_attributes)
        pango_attr_list_unref(rest_attributes);
    layouts_.push_back(layout);

    // A clipped line runs on past the width and is cut off when drawn; the others end in an
    // ellipsis within the width.
    PangoEllipsizeMode ellipsize = ellipsize_mode(container_.mode);
    // In Clip mode, or without a width, no width is set, so the joined text stays one unbroken
    // line.
    if (ellipsize != PANGO_ELLIPSIZE_NONE && container_.width > 0) {
        pango_layout_set_width(layout, pango_units_from_double(container_.width));
        pango_layout_set_ellipsize(layout, ellipsize);
    }

    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    // top_offset is the cut line's top, so the new line takes its place.
    Line line = make_line(iter, cut.start_byte, cut.top);
    // The line covers every remaining byte, even those hidden behind the ellipsis, so caret and
    // selection queries there land on it.
    line.end_byte = text.size();
    pango_layout_iter_free(iter);
    lines_.push_back(line);
}

double TextBlock::line_x(const Line& line) const {
    double box = container_.width > 0 ? container_.width : size_.width;
    double free = box - line.width;
    switch (container_.alignment) {
        case TextAlignment::Left:
            return 0;
        case TextAlignment::Center:
            return free / 2;
        case TextAlignment::Right:
            return free;
    }
    // Reached only for a value outside the three alignments.
    return 0;
}

void TextBlock::draw(cairo_t* cr, Point origin, Color color) const {
    if (lines_.empty())
        return;
    // Save and restore keep the source colour change from leaking to the caller.
    cairo_save(cr);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    for (const Line& line : lines_) {
        // pango_cairo_show_layout_line draws from the baseline, hence the baseline y.
        cairo_move_to(cr, origin.x + line_x(line) + line.origin_dx, origin.y + line.baseline);
        pango_cairo_show_layout_line(cr, line.line);
    }
    cairo_restore(cr);
}

// Each line clips [start, end) to its own bytes: a line holding 10 to 20, asked for 15 to 30,
// measures 15 to 20.
std::vector<Rect> TextBlock::rects_for_bytes(std::size_t start, std::size_t end) const {
    std::vector<Rect> rects;
    for (const Line& line : lines_) {
        std::size_t from = std::max(start, line.start_byte);
        std::size_t to = std::min(end, line.end_byte);
        if (from >= to)
            continue;
        int* ranges = nullptr;
        int count = 0;
        // Pango wants indices into the line's own layout text, hence the byte_offset subtraction.
        pango_layout_line_get_x_ranges(line.line, int(from - line.byte_offset),
                                       int(to - line.byte_offset), &ranges, &count);
        double left = line_x(line);
        for (int i = 0; i < count; ++i) {
            // Ranges come in pairs in layout coordinates. They are moved to the line's left and
            // clamped to its width, so clipped or ellipsized text yields no area past the shown
            // line.
            double x0 = std::clamp(from_units(ranges[2 * i]) - line.layout_left, 0.0, line.width);
            double x1 =
                std::clamp(from_units(ranges[2 * i + 1]) - line.layout_left, 0.0, line.width);
            if (x1 > x0)
                rects.emplace_back(left + x0, line.top, x1 - x0, line.height);
        }
        // The range array is allocated by Pango and freed here.
        g_free(ranges);
    }
    return rects;
}

Rect TextBlock::caret_rect(std::size_t index) const {
    if (lines_.empty())
        return {};
    // The first line that holds the index; an index at a line's end belongs to the next line
    // when that one starts there (after a line break or a wrap).
    const Line* found = &lines_.back();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        const bool last = i + 1 == lines_.size();
        if (index < line.end_byte || (last && index >= line.start_byte) ||
            (index == line.end_byte && lines_[i + 1].start_byte > index)) {
            found = &line;
            break;
        }
    }
    const Line& line = *found;
    const std::size_t in_line = std::clamp(index, line.start_byte, line.end_byte);
    int x_units = 0;
    // Trailing 0 gives the leading edge of the character at that index.
    pango_layout_line_index_to_x(line.line, int(in_line - line.byte_offset), 0, &x_units);
    // Moved into line coordinates and kept within the line's shown width.
    const double x = std::clamp(from_units(x_units) - line.layout_left, 0.0, line.width);
    return Rect(line_x(line) + x, line.top, 0, line.height);
}

std::size_t TextBlock::byte_index_at(Point point) const {
    if (lines_.empty())
        return 0;
    const Line* found = &lines_.back();
    for (const Line& line : lines_) {
        // The first line whose bottom is below the point; a point above every line lands on the
        // first, and one below every line on the last.
        if (point.y < line.top + line.height) {
            found = &line;
            break;
        }
    }
    const Line& line = *found;
    // Alignment is removed and the layout's left added back, because x_to_index takes layout
    // coordinates.
    const double x = point.x - line_x(line) + line.layout_left;
    int index = 0;
    int trailing = 0;
    pango_layout_line_x_to_index(line.line, pango_units_from_double(std::max(0.0, x)), &index,
                                 &trailing);
    std::size_t byte = line.byte_offset + std::size_t(std::max(index, 0));
    // A point past a character's middle lands after it.
    const char* text = pango_layout_get_text(line.line->layout);
    const std::size_t text_size = std::strlen(text);
    // trailing counts the characters to step past; each step moves one UTF-8 character and stops
    // at the text's end.
    for (; trailing > 0 && byte - line.byte_offset < text_size; --trailing)
        byte = line.byte_offset +
               std::size_t(g_utf8_next_char(text + (byte - line.byte_offset)) - text);
    // The result never leaves the line's byte range.
    return std::clamp(byte, line.start_byte, line.end_byte);
}

// Sums Pango's count over every layout the block holds.
int TextBlock::unknown_glyphs_count() const {
    int count = 0;
    for (PangoLayout* layout : layouts_)
        count += pango_layout_get_unknown_glyphs_count(layout);
    return count;
}

}  // namespace lx
