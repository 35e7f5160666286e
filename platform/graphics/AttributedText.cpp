/*
 * Keeps a UTF-8 string with a map of style runs keyed by UTF-16 offset, each run lasting until the
 * next key, and turns those runs into Pango attributes at byte offsets when the text is laid out.
 * Setters go through restyle, which splits runs at the range's two ends and edits the runs between
 * them. Readers find the run that covers an index. UnicodeOffsets converts between UTF-16 and byte
 * positions and is rebuilt whenever the text grows. Measuring, line metrics and hit rectangles
 * each lay the text out afresh.
 */
#include "platform/graphics/AttributedText.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/FontSystem.h"
#include "platform/graphics/PangoAttributes.h"
#include "platform/graphics/TextBlock.h"

namespace lx {

AttributedText::AttributedText() : AttributedText("", Font::system(17), Color::black()) {}

AttributedText::AttributedText(const std::string& text, const Font& font, Color color)
    : text_(is_clean_utf8(text) ? text : sanitized_utf8(text)),
      font_(font),
      color_(color),
      offsets_(text_) {
    // A run at 0 exists from here on, even for an empty text, so style_at's upper_bound never
    // returns begin() and std::prev stays valid.
    runs_.emplace(0, Style{font, color});
}

void AttributedText::split_at(std::size_t index) {
    // An offset at or past the end needs no run, because the last run already lasts to the end; an
    // existing key keeps its style untouched.
    if (index >= length() || runs_.contains(index))
        return;
    Style style = style_at(index);
    runs_.emplace(index, style);
}

const AttributedText::Style& AttributedText::style_at(std::size_t index) const {
    // upper_bound gives the first run starting after index, and the one before it covers index.
    // With runs at 0 and 5, index 5 gives the run at 5 and index 4 the run at 0.
    auto after = runs_.upper_bound(index);
    return std::prev(after)->second;
}

template <class Change>
void AttributedText::restyle(TextRange range, Change change) {
    std::size_t start = std::min(range.location, length());
    std::size_t end = std::min(range.end(), length());
    if (range.length > length())  // location + length may wrap around
        end = length();
    if (start >= end)
        return;
    // Splitting both ends first keeps the styles outside the range. For a text of length 10 and
    // range {3, 4}, runs then start at 3 and 7, and only runs keyed 3 to 6 change.
    split_at(start);
    split_at(end);
    for (auto it = runs_.find(start); it != runs_.end() && it->first < end; ++it)
        change(it->second);
}

void AttributedText::set_font(TextRange range, const Font& font) {
    restyle(range, [&](Style& style) { style.font = font; });
}

void AttributedText::set_color(TextRange range, Color color) {
    restyle(range, [&](Style& style) { style.color = color; });
}

void AttributedText::append(const std::string& text, const Font& font, Color color) {
    if (text.empty())
        return;
    std::size_t start = length();
    text_ += is_clean_utf8(text) ? text : sanitized_utf8(text);
    offsets_ = UnicodeOffsets(text_);
    // font_ and color_ keep the values the text was made with. When the text was empty, the
    // appended style takes over from offset 0.
    if (start == 0)
        runs_.clear();
    runs_[start] = Style{font, color};
}

Font AttributedText::font_at(std::size_t index) const {
    return style_at(index).font;
}

Color AttributedText::color_at(std::size_t index) const {
    return style_at(index).color;
}

std::unique_ptr<TextBlock> AttributedText::lay_out(const TextContainer& container) const {
    PangoAttrList* attributes = pango_attr_list_new();
    for (auto it = runs_.begin(); it != runs_.end(); ++it) {
        auto next = std::next(it);
        // Run keys are UTF-16 offsets, but Pango attributes take byte offsets, so each run's
        // bounds are converted; the last run ends at the text's byte size.
        std::size_t start = offsets_.byte_offset(it->first);
        std::size_t end = next == runs_.end() ? text_.size() : offsets_.byte_offset(next->first);
        // An empty run, such as the only run of an empty text, gets no attributes.
        if (start >= end)
            continue;
        const Style& style = it->second;
        auto desc = FontSystem::description(style.font);
        insert_pango_attribute(attributes, pango_attr_font_desc_new(desc.get()), start, end);
        insert_pango_attribute(
            attributes,
            pango_attr_foreground_new(pango_channel(style.color.r), pango_channel(style.color.g),
                                      pango_channel(style.color.b)),
            start, end);
        insert_pango_attribute(
            attributes, pango_attr_foreground_alpha_new(pango_channel(style.color.a)), start, end);
    }
    auto block = std::make_unique<TextBlock>(text_, font_, attributes, container);
    pango_attr_list_unref(attributes);
    return block;
}

Size AttributedText::measure(double width,
                             int max_lines,
                             double max_height,
                             LineBreakMode mode) const {
    Size size = lay_out(TextContainer{width, max_lines, max_height, mode})->size();
    // The size is rounded up to whole points, so a layout of 120.2 × 17.6 reports 121 × 18.
    return {std::ceil(size.width), std::ceil(size.height)};
}

std::vector<TextLineMetrics> AttributedText::line_metrics(const TextContainer& container) const {
    auto block = lay_out(container);
    std::vector<TextLineMetrics> metrics;
    for (const TextBlock::Line& line : block->lines()) {
        // Pango reports lines in bytes; they are turned back into UTF-16 units so that the ranges
        // agree with TextRange.
        std::size_t start = offsets_.utf16_offset(line.start_byte);
        std::size_t end = offsets_.utf16_offset(line.end_byte);
        metrics.push_back({TextRange{start, end - start}, line.baseline,
                           Rect(block->line_x(line), line.top, line.width, line.height)});
    }
    return metrics;
}

std::vector<Rect> AttributedText::rects_for_range(TextRange range,
                                                  const TextContainer& container) const {
    std::size_t start = std::min(range.location, length());
    // This is the same clamping as restyle, including a length large enough to wrap location +
    // length.
    std::size_t end = range.length > length() ? length() : std::min(range.end(), length());
    if (start >= end)
        return {};
    return lay_out(container)->rects_for_bytes(offsets_.byte_offset(start),
                                               offsets_.byte_offset(end, true));
}

}  // namespace lx
