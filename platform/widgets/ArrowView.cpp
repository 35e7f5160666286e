/*
 * Draws the arrow in its colour as three lines: a shaft down the middle of the bounds, and two
 * head strokes running from the tip back toward the tail.
 */
#include "platform/widgets/ArrowView.h"

#include <algorithm>

#include "platform/graphics/Painter.h"

namespace lx {

ArrowView::ArrowView(Rect frame, Direction direction) : View(frame), direction_(direction) {
    set_user_interaction_enabled(false);
}

void ArrowView::set_direction(Direction direction) {
    if (direction == direction_)
        return;
    direction_ = direction;
    set_needs_display();
}

void ArrowView::set_color(Color color) {
    color_ = color;
    set_needs_display();
}

void ArrowView::draw(Painter& painter) {
    const Rect b = bounds();
    const double line = std::max(1.5, b.width() / 10);
    const double head = std::min(b.width() / 2, b.height() / 3);
    const bool down = direction_ == Direction::Down;
    // Tip and tail each sit one stroke width inside the top and bottom edges.
    const Point tip{b.mid_x(), down ? b.max_y() - line : b.min_y() + line};
    const Point tail{b.mid_x(), down ? b.min_y() + line : b.max_y() - line};
    // back runs from the tip toward the tail, which is up (negative) for a down arrow.
    const double back = down ? -head : head;
    painter.draw_line(tail, tip, color_, line);
    painter.draw_line(tip, {tip.x - head, tip.y + back}, color_, line);
    painter.draw_line(tip, {tip.x + head, tip.y + back}, color_, line);
}

}  // namespace lx
