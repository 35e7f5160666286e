/*
 * Lays out a RichText with one Pango layout and turns its lines into TextFrameLine records: UTF-16
 * ranges, baseline origins, widths and per-run metrics. The constructor turns the text's spans
 * into a Pango attribute list and sets the spacing and optional wrap width. It then walks the
 * lines until one would pass the height limit. Pango's byte indices become UTF-16 offsets through
 * the text's UnicodeOffsets. draw takes layout line i for lines_[i], which holds because lines are
 * collected in order from the first.
 */
#include "platform/graphics/TextFrame.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/graphics/FontSystem.h"
#include "platform/graphics/Painter.h"
#include "platform/graphics/PangoAttributes.h"

namespace lx {

namespace {

// A constraint limits only when it is finite, positive and below 1e7; otherwise it means none.
bool limits(double value) {
    return std::isfinite(value) && value > 0 && value < 1e7;
}

// The caller owns the returned list.
PangoAttrList* attributes_of(const RichText& text) {
    PangoAttrList* list = pango_attr_list_new();
    for (const RichText::Span& span : text.spans()) {
        auto desc = FontSystem::description(span.font);
        insert_pango_attribute(list, pango_attr_font_desc_new(desc.get()), span.start_byte,
                               span.end_byte);
        insert_pango_attribute(
            list,
            pango_attr_foreground_new(pango_channel(span.color.r), pango_channel(span.color.g),
                                      pango_channel(span.color.b)),
            span.start_byte, span.end_byte);
        // Alpha is raised to at least 1, so a span with alpha 0 gets 1.
        insert_pango_attribute(
            list,
            pango_attr_foreground_alpha_new(std::max<guint16>(1, pango_channel(span.color.a))),
            span.start_byte, span.end_byte);
        if (span.box) {
            // The shape reserves the inline box around the baseline: ascent 10, descent 4 and
            // width 20 give y at -10, height 14 and width 20, in Pango units.
            PangoRectangle rect{0, -pango_units_from_double(span.box->ascent),
                                pango_units_from_double(span.box->width),
                                pango_units_from_double(span.box->ascent + span.box->descent)};
            insert_pango_attribute(list, pango_attr_shape_new(&rect, &rect), span.start_byte,
                                   span.end_byte);
        }
    }
    return list;
}

}  // namespace

TextFrame::TextFrame(const RichText& text, Size constraint) {
    // Empty text leaves layout_ null and no lines; draw checks for that.
    if (text.empty())
        return;
    layout_ = pango_layout_new(FontSystem::thread_context());
    // The first character's font is the base; each span's own font attribute overrides it.
    auto desc = FontSystem::description(text.font_at(0));
    pango_layout_set_font_description(layout_, desc.get());
    pango_layout_set_text(layout_, text.text().data(), int(text.text().size()));
    PangoAttrList* attributes = attributes_of(text);
    pango_layout_set_attributes(layout_, attributes);
    // The layout keeps its own reference, so this one is released.
    pango_attr_list_unref(attributes);
    // Negative spacing is treated as 0.
    pango_layout_set_spacing(layout_, pango_units_from_double(std::max(0.0, text.line_spacing())));
    if (limits(constraint.width)) {
        pango_layout_set_width(layout_, pango_units_from_double(constraint.width));
        pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    }

    const UnicodeOffsets& offsets = text.offsets();
    PangoLayoutIter* iter = pango_layout_get_iter(layout_);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        double baseline = pango_units_to_double(pango_layout_iter_get_baseline(iter));
        double top = pango_units_to_double(logical.y);
        double bottom = top + pango_units_to_double(logical.height);
        // The first line is always kept. A later line whose bottom passes the height by more than
        // 0.01 ends the walk, with it and every line after it.
        if (limits(constraint.height) && !lines_.empty() && bottom > constraint.height + 0.01)
            break;
        TextFrameLine result;
        // Pango's line indices are bytes into the UTF-8 text; the frame reports UTF-16 offsets.
        std::size_t start = offsets.utf16_offset(std::size_t(line->start_index));
        std::size_t end = offsets.utf16_offset(std::size_t(line->start_index + line->length));
        result.range = {start, end - start};
        // x is the logical left in layout coordinates, which includes any alignment shift; y is
        // the baseline.
        result.origin = {pango_units_to_double(logical.x), baseline};
        result.ascent = baseline - top;
        result.descent = bottom - baseline;
        result.width = pango_units_to_double(logical.width);
        // Each run is a PangoGlyphItem, and its item's offset is a byte index into the layout's
        // text.
        for (GSList* item = line->runs; item; item = item->next) {
            auto* run = static_cast<PangoGlyphItem*>(item->data);
            std::size_t first = std::size_t(run->item->offset);
            std::size_t last = first + std::size_t(run->item->length);
            PangoRectangle run_logical;
            pango_glyph_string_extents(run->glyphs, run->item->analysis.font, nullptr,
                                       &run_logical);
            int x = 0;
            // The run's leading edge in layout coordinates; subtracting the line's origin makes it
            // relative to that line.
            pango_layout_line_index_to_x(line, int(first), FALSE, &x);
            TextGlyphRun glyphs;
            glyphs.range = {offsets.utf16_offset(first),
                            offsets.utf16_offset(last) - offsets.utf16_offset(first)};
            glyphs.offset = pango_units_to_double(x) - result.origin.x;
            glyphs.width = pango_units_to_double(pango_glyph_string_get_width(run->glyphs));
            // Pango's logical y is negative above the baseline: y -12 and height 16 give ascent 12
            // and descent 4.
            glyphs.ascent = -pango_units_to_double(run_logical.y);
            glyphs.descent = pango_units_to_double(run_logical.height + run_logical.y);
            // The run's object is looked up by its first UTF-16 offset.
            glyphs.object = text.run_object_at(glyphs.range.location);
            result.runs.push_back(std::move(glyphs));
        }
        suggested_.width = std::max(suggested_.width, result.width);
        // Each kept line overwrites this, so it ends as the bottom of the last kept line.
        suggested_.height = bottom;
        lines_.push_back(std::move(result));
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
}

TextFrame::~TextFrame() {
    if (layout_)
        g_object_unref(layout_);
}

void TextFrame::draw(Painter& painter, Point origin) const {
    if (!layout_)
        return;
    // The union of every shown line's ink, placed on the painter.
    Rect ink;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        PangoRectangle line_ink;
        pango_layout_line_get_extents(pango_layout_get_line_readonly(layout_, int(i)), &line_ink,
                                      nullptr);
        if (line_ink.width > 0 && line_ink.height > 0)
            ink = ink.united(Rect(origin.x + lines_[i].origin.x + pango_units_to_double(line_ink.x),
                                  origin.y + lines_[i].origin.y + pango_units_to_double(line_ink.y),
                                  pango_units_to_double(line_ink.width),
                                  pango_units_to_double(line_ink.height)));
    }
    cairo_t* cr = painter.context();
    cairo_save(cr);
    // Within the whole pixels of every clip the clip changes nothing, and cairo would mask
    // each run through it.
    if (painter.clip_holds_whole(ink))
        cairo_reset_clip(cr);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, int(i));
        // Each line's origin is on its baseline, which is where pango_cairo_show_layout_line draws
        // from.
        cairo_move_to(cr, origin.x + lines_[i].origin.x, origin.y + lines_[i].origin.y);
        pango_cairo_show_layout_line(cr, line);
    }
    cairo_restore(cr);
}

}  // namespace lx
