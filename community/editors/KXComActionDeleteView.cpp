/*
 * Draws the tile's delete badge in one of two styles chosen by `deleteViewType_`.
 */
#include "community/editors/KXComActionDeleteView.h"

#include <cmath>

#include "platform/graphics/Painter.h"

KXComActionDeleteView::KXComActionDeleteView(lx::Rect frame) : lx::View(frame) {}

void KXComActionDeleteView::setDeleteViewType(long type) {
    deleteViewType_ = type;
    // Without a redraw request the badge would keep its old style until something else repaints
    // it.
    set_needs_display();
}

void KXComActionDeleteView::draw(lx::Painter& painter) {
    if (deleteViewType_ == 1)
        doDrawRectangle(painter, bounds());
    else
        doDrawCircle(painter, bounds());
}

void KXComActionDeleteView::doDrawRectangle(lx::Painter& painter, const lx::Rect& rect) {
    painter.fill_rect(rect, lx::Color::rgb(0.3, 0.3, 0.3, 0.8));
    // A quarter of each side, truncated: a 24 x 24 badge gives a = b = 6, so the cross runs from
    // (6, 6) to (18, 18).
    const double a = std::trunc(rect.width() / 4);
    const double b = std::trunc(rect.height() / 4);
    const lx::Color white = lx::Color::white(1, 0.9);
    painter.draw_line({a, b}, {3 * a, 3 * b}, white, 0.5);
    painter.draw_line({3 * a, b}, {a, 3 * b}, white, 0.5);
}

// Draws from the view's own bounds; the rect argument is ignored.
void KXComActionDeleteView::doDrawCircle(lx::Painter& painter, const lx::Rect&) {
    const lx::Rect b = bounds();
    painter.fill_ellipse(b, lx::Color::white());
    painter.fill_ellipse(b.inset_by({1, 1, 1, 1}), lx::Color::rgb(1, 0, 0));
    painter.draw_line({b.mid_x() - b.width() / 4, b.mid_y()},
                      {b.mid_x() + b.width() / 4, b.mid_y()}, lx::Color::white(), 1.2);
}
