#include "platform/widgets/StyledTextLabel.h"

#include <algorithm>

#include "platform/graphics/Painter.h"
#include "platform/graphics/TextBlock.h"
#include "platform/ui/Label.h"

namespace lx {

StyledTextLabel::StyledTextLabel(Rect frame) : View(frame) {
    set_user_interaction_enabled(false);
    restyle();
}

StyledTextLabel::~StyledTextLabel() = default;

void StyledTextLabel::set_text(std::string text) {
    if (text == plain_)
        return;
    plain_ = std::move(text);
    restyle();
}

void StyledTextLabel::set_font(Font font) {
    font_ = std::move(font);
    restyle();
}

void StyledTextLabel::set_text_color(Color color) {
    text_color_ = color;
    restyle();
}

void StyledTextLabel::set_text_alignment(TextAlignment alignment) {
    alignment_ = alignment;
    invalidate_layout();
}

void StyledTextLabel::set_number_of_lines(int lines) {
    set_needs_display();  // where the text was
    number_of_lines_ = std::max(0, lines);
    invalidate_layout();
}

void StyledTextLabel::set_line_break_mode(LineBreakMode mode) {
    set_needs_display();  // where the text was
    line_break_mode_ = mode;
    invalidate_layout();
}

void StyledTextLabel::set_font_for_range(TextRange range, Font font) {
    range_styles_.push_back({range, std::move(font), std::nullopt});
    restyle();
}

void StyledTextLabel::set_color_for_range(TextRange range, Color color) {
    range_styles_.push_back({range, std::nullopt, color});
    restyle();
}

void StyledTextLabel::clear_range_styles() {
    range_styles_.clear();
    restyle();
}

// The styles are kept apart from the text, so that they survive a new text, font or colour;
// the attributed text is rebuilt from them whenever one of those changes.
void StyledTextLabel::restyle() {
    set_needs_display();  // where the text was
    styled_ = AttributedText(plain_, font_, text_color_);
    for (const RangeStyle& style : range_styles_) {
        if (style.font)
            styled_.set_font(style.range, *style.font);
        if (style.color)
            styled_.set_color(style.range, *style.color);
    }
    invalidate_layout();
}

void StyledTextLabel::invalidate_layout() {
    layout_.reset();
    set_needs_display();
}

const TextBlock* StyledTextLabel::layout() const {
    const Rect b = bounds();
    if (plain_.empty() || b.width() <= 0)
        return nullptr;
    if (layout_ && layout_size_ == b.size)
        return layout_.get();
    layout_ =
        styled_.lay_out(Label::container_for(b, number_of_lines_, line_break_mode_, alignment_));
    layout_size_ = b.size;
    return layout_.get();
}

Rect StyledTextLabel::text_rect() const {
    const TextBlock* block = layout();
    return block ? Label::centred_text_rect(bounds(), *block) : Rect();
}

Rect StyledTextLabel::drawing_rect() const {
    // The label shows more than one line only within its height, so the largest font bounds
    // where it draws: marking lays nothing out, as a label is restyled several times over when
    // a cell is filled.
    double largest = font_.size();
    for (const RangeStyle& style : range_styles_) {
        if (style.font)
            largest = std::max(largest, style.font->size());
    }
    return Label::drawing_rect_for(bounds(), largest);
}

Size StyledTextLabel::size_that_fits(Size size) const {
    if (plain_.empty())
        return {0, 0};
    const double width = number_of_lines_ == 1 ? 0 : size.width;
    return styled_.measure(width, number_of_lines_, 0, line_break_mode_);
}

void StyledTextLabel::draw(Painter& painter) {
    const Rect rect = text_rect();
    if (rect.is_empty())
        return;
    painter.draw_text_block(*layout_, rect, line_break_mode_, text_color_);
}

}  // namespace lx
