/*
 * Draws a label's text from one cached TextBlock. Setters that change layout call
 * invalidate_layout, which drops the block and asks for a redraw; layout() rebuilds it on demand
 * in the font fitted_font picks and keeps it for that bounds size. text_rect, drawn_font and draw
 * all read through layout(), while drawing_rect and size_that_fits use font_ and lay nothing out.
 */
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

void Label::set_adjusts_font_size_to_fit_width(bool adjusts) {
    if (adjusts == adjusts_font_size_to_fit_width_)
        return;
    adjusts_font_size_to_fit_width_ = adjusts;
    invalidate_layout();
}

void Label::set_minimum_scale_factor(double factor) {
    // Example: 1.5 becomes 1, -0.2 becomes 0, and NaN or infinity becomes 0, which turns shrinking
    // off.
    factor = std::isfinite(factor) ? std::clamp(factor, 0.0, 1.0) : 0.0;
    if (factor == minimum_scale_factor_)
        return;
    minimum_scale_factor_ = factor;
    invalidate_layout();
}

Font Label::drawn_font() const {
    // Calling layout() first makes layout_font_ current for the bounds; without a layout (empty
    // text or no width) the set font stands.
    return layout() ? layout_font_ : font_;
}

Font Label::fitted_font(double width) const {
    if (!adjusts_font_size_to_fit_width_ || number_of_lines_ != 1 || minimum_scale_factor_ <= 0)
        return font_;
    auto line_width = [&](const Font& font) {
        return TextLayout::measure(text_, font, 0, 1, 0, line_break_mode_).width;
    };
    const double natural = line_width(font_);
    if (natural <= width)
        return font_;
    const double smallest = font_.size() * minimum_scale_factor_;
    // Widths shrink nearly in proportion to the size; hinting and the whole points measures
    // round up to leave a little over, taken off in half-point steps.
    double size = std::max(smallest, font_.size() * width / natural);
    constexpr double kStep = 0.5;
    // Example: 17 points, minimum scale 0.5, natural width 200, width 150: smallest is 8.5, the
    // first guess 17 × 150 / 200 = 12.75, and while that still measures too wide it steps to
    // 12.25, 11.75 and on, never below 8.5.
    while (size > smallest && line_width(font_.with_size(size)) > width)
        size = std::max(smallest, size - kStep);
    return font_.with_size(size);
}

const TextBlock* Label::layout() const {
    const Rect b = bounds();
    // No text or no width gives no block, so text_rect is empty and draw does nothing.
    if (text_.empty() || b.width() <= 0)
        return nullptr;
    // A cached block serves only the bounds size it was built for; moving alone keeps it.
    if (layout_ && layout_size_ == b.size)
        return layout_.get();
    const TextContainer container =
        container_for(b, number_of_lines_, line_break_mode_, alignment_);
    layout_font_ = fitted_font(b.width());
    // Text that is not valid UTF-8 is laid out from a sanitized copy; text_ itself is kept as
    // given.
    layout_ =
        is_clean_utf8(text_)
            ? std::make_unique<TextBlock>(text_, layout_font_, nullptr, container)
            : std::make_unique<TextBlock>(sanitized_utf8(text_), layout_font_, nullptr, container);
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
    // Width 0 keeps one line from wrapping; the answer uses font_, never a shrunk size.
    const double width = number_of_lines_ == 1 ? 0 : size.width;
    return TextLayout::measure(text_, font_, width, number_of_lines_, 0, line_break_mode_);
}

void Label::draw(Painter& painter) {
    const Rect rect = text_rect();
    if (rect.is_empty() || text_color_.is_clear())
        return;
    // text_rect is non-empty only when layout() returned a block, so layout_ is set here.
    painter.draw_text_block(*layout_, rect, line_break_mode_, text_color_);
}

}  // namespace lx
