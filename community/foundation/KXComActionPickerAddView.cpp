/*
 * Draws the add tile from five lines: four border sides, dashed 4 on and 4 off when the flag is
 * set, and a solid plus through the centre.
 */
#include "community/foundation/KXComActionPickerAddView.h"

#include "platform/graphics/Painter.h"

namespace {

const lx::Color kStroke = lx::Color::rgb(0.7, 0.7, 0.7, 0.7);
constexpr double kLineWidth = 1.2;

}  // namespace

KXComActionPickerAddView::KXComActionPickerAddView(lx::Rect frame) : lx::View(frame) {}

// Asks for a redraw so that a change to the flag shows the next time the tile is drawn.
void KXComActionPickerAddView::setIsDashWithBorder(bool dashed) {
    dashed_ = dashed;
    set_needs_display();
}

void KXComActionPickerAddView::draw(lx::Painter& painter) {
    const lx::Rect b = bounds();
    const std::vector<double> dashes = dashed_ ? std::vector<double>{4, 4} : std::vector<double>{};
    const lx::Point corners[] = {
        {b.x(), b.y()}, {b.max_x(), b.y()}, {b.max_x(), b.max_y()}, {b.x(), b.max_y()}};
    // (i + 1) % 4 joins the last corner back to the first, which closes the square.
    for (int i = 0; i < 4; ++i)
        painter.draw_line(corners[i], corners[(i + 1) % 4], kStroke, kLineWidth, dashes);
    // Each arm of the plus reaches a quarter of the side from the centre, so the plus spans half
    // the tile; on an 80 x 80 tile it runs from 20 to 60.
    const double dx = b.width() * 0.25;
    const double dy = b.height() * 0.25;
    painter.draw_line({b.mid_x() - dx, b.mid_y()}, {b.mid_x() + dx, b.mid_y()}, kStroke,
                      kLineWidth);
    painter.draw_line({b.mid_x(), b.mid_y() - dy}, {b.mid_x(), b.mid_y() + dy}, kStroke,
                      kLineWidth);
}
