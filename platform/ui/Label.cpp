#include "platform/ui/Label.h"

#include <algorithm>

#include "platform/graphics/Painter.h"

namespace lx {

Label::Label(Rect frame) : View(frame) {
    set_user_interaction_enabled(false);
}

void Label::set_text(std::string text) {
    if (text == text_)
        return;
    text_ = std::move(text);
    set_needs_display();
}

void Label::set_font(Font font) {
    font_ = std::move(font);
    set_needs_display();
}

void Label::set_text_color(Color color) {
    text_color_ = color;
    set_needs_display();
}

void Label::set_text_alignment(TextAlignment alignment) {
    alignment_ = alignment;
    set_needs_display();
}

void Label::set_number_of_lines(int lines) {
    number_of_lines_ = std::max(0, lines);
    set_needs_display();
}

void Label::set_line_break_mode(LineBreakMode mode) {
    line_break_mode_ = mode;
    set_needs_display();
}

Rect Label::text_rect() const {
    const Rect b = bounds();
    if (text_.empty() || b.width() <= 0)
        return {};
    // A wrapping label shows the lines its height holds; the first line always shows.
    const double max_height = number_of_lines_ == 1 ? 0 : b.height();
    const Size size = TextLayout::measure(text_, font_, b.width(), number_of_lines_, max_height,
                                          line_break_mode_);
    return Rect(b.x(), b.y() + (b.height() - size.height) / 2, b.width(), size.height);
}

Size Label::size_that_fits(Size size) const {
    if (text_.empty())
        return {0, 0};
    const double width = number_of_lines_ == 1 ? 0 : size.width;
    return TextLayout::measure(text_, font_, width, number_of_lines_, 0, line_break_mode_);
}

void Label::draw(Painter& painter) {
    const Rect rect = text_rect();
    if (rect.is_empty())
        return;
    painter.draw_text(text_, rect, font_, text_color_, alignment_, line_break_mode_,
                      number_of_lines_);
}

}  // namespace lx
