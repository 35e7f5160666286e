#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Painter.h"
#include "platform/graphics/TextBlock.h"
#include "platform/graphics/UnicodeOffsets.h"

namespace lx {

Label::Label(Rect frame) : View(frame) {
    set_user_interaction_enabled(false);
}

Label::~Label() = default;

void Label::invalidate_layout() {
    layout_.reset();
    set_needs_display();
}

void Label::set_text(std::string text) {
    if (text == text_)
        return;
    text_ = std::move(text);
    invalidate_layout();
}

void Label::set_font(Font font) {
    set_needs_display();  // a larger font's text reached further
    font_ = std::move(font);
    invalidate_layout();
}

void Label::set_text_color(Color color) {
    text_color_ = color;
    set_needs_display();
}

void Label::set_text_alignment(TextAlignment alignment) {
    alignment_ = alignment;
    invalidate_layout();
}

void Label::set_number_of_lines(int lines) {
    number_of_lines_ = std::max(0, lines);
    invalidate_layout();
}

void Label::set_line_break_mode(LineBreakMode mode) {
    line_break_mode_ = mode;
    invalidate_layout();
}

const TextBlock* Label::layout() const {
    const Rect b = bounds();
    if (text_.empty() || b.width() <= 0)
        return nullptr;
    if (layout_ && layout_size_ == b.size)
        return layout_.get();
    const TextContainer container =
        container_for(b, number_of_lines_, line_break_mode_, alignment_);
    layout_ = is_clean_utf8(text_)
                  ? std::make_unique<TextBlock>(text_, font_, nullptr, container)
                  : std::make_unique<TextBlock>(sanitized_utf8(text_), font_, nullptr, container);
    layout_size_ = b.size;
    return layout_.get();
}

TextContainer Label::container_for(const Rect& bounds,
                                   int number_of_lines,
                                   LineBreakMode mode,
                                   TextAlignment alignment) {
    // A wrapping label shows the lines its height holds; the first line always shows.
    const double max_height = number_of_lines == 1 ? 0 : bounds.height();
    return TextContainer{bounds.width(), number_of_lines, max_height, mode, alignment};
}

Rect Label::centred_text_rect(const Rect& bounds, const TextBlock& block) {
    // Rounded up as measures are, so the rect always holds the text.
    const double height = std::ceil(block.size().height);
    return Rect(bounds.x(), bounds.y() + (bounds.height() - height) / 2, bounds.width(), height);
}

Rect Label::drawing_rect_for(const Rect& bounds, double largest_font_size) {
    // Twice the size bounds the height of one line in any font (Noto Sans CJK's is 1.45 times)
    // without laying anything out: marking must stay cheap.
    const double height = std::max(bounds.height(), 2 * largest_font_size);
    return Rect(bounds.x(), bounds.mid_y() - height / 2, bounds.width(), height);
}

Rect Label::text_rect() const {
    const TextBlock* block = layout();
    return block ? centred_text_rect(bounds(), *block) : Rect();
}

Rect Label::drawing_rect() const {
    return drawing_rect_for(bounds(), font_.size());
}

Size Label::size_that_fits(Size size) const {
    if (text_.empty())
        return {0, 0};
    const double width = number_of_lines_ == 1 ? 0 : size.width;
    return TextLayout::measure(text_, font_, width, number_of_lines_, 0, line_break_mode_);
}

void Label::draw(Painter& painter) {
    const Rect rect = text_rect();
    if (rect.is_empty() || text_color_.is_clear())
        return;
    painter.draw_text_block(*layout_, rect, line_break_mode_, text_color_);
}

}  // namespace lx
