#include "platform/ui/TextView.h"

#include <algorithm>

#include "platform/foundation/Text.h"
#include "platform/graphics/Painter.h"
#include "platform/graphics/TextBlock.h"
#include "platform/graphics/UnicodeOffsets.h"

namespace lx {

TextView::TextView(Rect frame) : Control(frame) {}

void TextView::set_text(std::string text) {
    if (text == text_)
        return;
    text_ = std::move(text);
    set_needs_display();
}

void TextView::set_font(Font font) {
    font_ = std::move(font);
    set_needs_display();
}

void TextView::set_text_color(Color color) {
    text_color_ = color;
    set_needs_display();
}

void TextView::did_become_first_responder() {
    send_actions(ControlEventEditingDidBegin);
    set_needs_display();
}

void TextView::did_resign_first_responder() {
    send_actions(ControlEventEditingDidEnd);
    set_needs_display();
}

void TextView::touches_ended(const Touch& touch) {
    const bool inside = is_tracking() && is_touch_inside(touch);
    Control::touches_ended(touch);
    if (inside && is_enabled())
        become_first_responder();
}

void TextView::changed() {
    set_needs_display();
    send_actions(ControlEventEditingChanged);
}

void TextView::insert_text(const std::string& input) {
    if (!is_editing() || input.empty())
        return;
    // One kind of line break in the text, whatever the keyboard sent.
    std::string typed = input;
    std::replace(typed.begin(), typed.end(), '\r', '\n');
    text_ += typed;
    changed();
}

void TextView::delete_backward() {
    if (!is_editing() || text_.empty())
        return;
    const auto ranges = Text::composed_ranges(text_);
    if (ranges.empty())
        return;
    text_.erase(Text::byte_range_for_utf16(text_, ranges.back()).offset);
    changed();
}

void TextView::press_return() {
    insert_text("\n");
}

void TextView::draw(Painter& painter) {
    const Rect b = bounds();
    const Rect area(kInset, kInset, std::max(0.0, b.width() - 2 * kInset),
                    std::max(0.0, b.height() - 2 * kInset));
    TextContainer container;
    container.width = area.width();
    const TextBlock block(sanitized_utf8(text_), font_, nullptr, container);
    // The end of a long text stays in view: the block moves up by what does not fit.
    const double shift = std::min(0.0, area.height() - block.size().height);
    const Point origin(area.x(), area.y() + shift);
    painter.save();
    painter.clip_rect(Rect(area.x(), area.y(), area.width() + kCaretWidth, area.height()));
    painter.draw_text_block(block, Rect(origin, block.size()), LineBreakMode::WordWrap,
                            text_color_);
    if (is_editing()) {
        Rect caret(origin.x, origin.y, kCaretWidth, font_.line_height());
        if (!block.lines().empty()) {
            const auto& last = block.lines().back();
            caret = Rect(origin.x + block.line_x(last) + last.width, origin.y + last.top,
                         kCaretWidth, last.height);
        }
        painter.fill_rect(caret, kCaretColor);
    }
    painter.restore();
}

}  // namespace lx
