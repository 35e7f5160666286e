/*
 * Keeps a UTF-8 string with one Style per UTF-16 unit, so every range edit is an index range into
 * `styles_`. `offsets_` maps those unit indices to byte offsets in `text_` and must be rebuilt
 * after every text change. The setters all go through `restyle`, which clips the range to the
 * text. `replace` edits bytes and styles together, and `spans` merges equal neighbouring styles
 * back into byte runs.
 */
#include "platform/graphics/RichText.h"

#include <algorithm>

namespace lx {

// The initializers depend on member order: the offsets are built from the already-cleaned text,
// and the styles are sized from those offsets.
RichText::RichText(std::string_view text, const Font& font, Color color)
    : text_(is_clean_utf8(text) ? std::string(text) : sanitized_utf8(text)),
      offsets_(text_),
      styles_(offsets_.utf16_length(), Style{font, color, nullptr, std::nullopt}),
      base_font_(font),
      base_color_(color) {}

template <class Change>
void RichText::restyle(TextRange range, Change change) {
    std::size_t start = std::min(range.location, styles_.size());
    // Capping `length` at the style count before adding keeps a huge length from overflowing:
    // location 3 with length SIZE_MAX over 10 units ends at 10.
    std::size_t end =
        std::min(range.location + std::min(range.length, styles_.size()), styles_.size());
    for (std::size_t i = start; i < end; ++i)
        change(styles_[i]);
}

void RichText::set_font(TextRange range, const Font& font) {
    restyle(range, [&](Style& style) { style.font = font; });
}

void RichText::set_color(TextRange range, Color color) {
    restyle(range, [&](Style& style) { style.color = color; });
}

void RichText::set_run_object(TextRange range, std::shared_ptr<TextRunObject> object) {
    restyle(range, [&](Style& style) { style.object = object; });
}

void RichText::set_inline_box(TextRange range, InlineBox box) {
    restyle(range, [&](Style& style) { style.box = box; });
}

void RichText::replace(TextRange range, std::string_view replacement) {
    std::size_t start = std::min(range.location, length());
    std::size_t end = std::min(start + std::min(range.length, length()), length());
    std::size_t start_byte = offsets_.byte_offset(start);
    std::size_t end_byte = offsets_.byte_offset(end, true);
    std::string clean =
        is_clean_utf8(replacement) ? std::string(replacement) : sanitized_utf8(replacement);
    // The style is copied before the erase below removes it; an empty text falls back to the base
    // font and colour, and an insertion at the end takes the last unit's style.
    Style style = start < styles_.size()
                      ? styles_[start]
                      : (styles_.empty() ? Style{base_font_, base_color_, nullptr, std::nullopt}
                                         : styles_.back());
    // Both byte offsets above were taken from the old text, so `offsets_` is rebuilt only after
    // the bytes and styles change.
    text_.replace(start_byte, end_byte - start_byte, clean);
    // Counting the replacement in UTF-16 units keeps one style per unit: replacing 2 units with a
    // one-unit character shrinks `styles_` by one.
    std::size_t added = UnicodeOffsets(clean).utf16_length();
    styles_.erase(styles_.begin() + std::ptrdiff_t(start), styles_.begin() + std::ptrdiff_t(end));
    styles_.insert(styles_.begin() + std::ptrdiff_t(start), added, style);
    offsets_ = UnicodeOffsets(text_);
}

Font RichText::font_at(std::size_t index) const {
    // An index past the end, including any index into an empty text, gives the base font.
    return index < styles_.size() ? styles_[index].font : base_font_;
}

Color RichText::color_at(std::size_t index) const {
    return index < styles_.size() ? styles_[index].color : base_color_;
}

std::shared_ptr<TextRunObject> RichText::run_object_at(std::size_t index) const {
    return index < styles_.size() ? styles_[index].object : nullptr;
}

std::optional<InlineBox> RichText::inline_box_at(std::size_t index) const {
    return index < styles_.size() ? styles_[index].box : std::nullopt;
}

std::string RichText::substring(TextRange range) const {
    std::size_t start = offsets_.byte_offset(std::min(range.location, length()));
    std::size_t end = offsets_.byte_offset(
        std::min(range.location + std::min(range.length, length()), length()), true);
    return start < end ? text_.substr(start, end - start) : std::string();
}

// Styles A, A, B give two spans: units 0 to 2 with A and unit 2 to the end with B, each converted
// to bytes of text().
std::vector<RichText::Span> RichText::spans() const {
    std::vector<Span> result;
    std::size_t i = 0;
    while (i < styles_.size()) {
        std::size_t j = i + 1;
        while (j < styles_.size() && styles_[j] == styles_[i])
            ++j;
        const Style& style = styles_[i];
        std::size_t start = offsets_.byte_offset(i);
        std::size_t end = offsets_.byte_offset(j, true);
        // A run that covers no bytes is dropped.
        if (start < end)
            result.push_back({start, end, style.font, style.color, style.object, style.box});
        i = j;
    }
    return result;
}

}  // namespace lx
