/*
 * Draws a row with a strip along its bottom edge, in a default colour until one is set. Each
 * setter stores its value and asks for a redraw, so a change shows on the next draw, where the
 * strip is painted over whatever the base cell drew.
 */
#include "community/foundation/KXComTableViewCell.h"

#include "community/foundation/KXComTools.h"
#include "platform/graphics/Painter.h"

KXComTableViewCell::KXComTableViewCell(lx::TableViewCellStyle style, std::string reuse_identifier)
    : lx::TableViewCell(style, std::move(reuse_identifier)),
      custom_space_color_(KXComTools::colorWithHexString("#F5F6FA")) {}

void KXComTableViewCell::setCustomLeftEdge(double edge) {
    custom_left_edge_ = edge;
    set_needs_display();
}

void KXComTableViewCell::setCustomSpace(double space) {
    custom_space_ = space;
    set_needs_display();
}

void KXComTableViewCell::setCustomSpaceColor(lx::Color color) {
    custom_space_color_ = color;
    set_needs_display();
}

// The strip sits flush with the bottom and runs to the right edge: bounds 375 x 60 with left edge
// 15 and space 1 give x 15, y 59, width 360, height 1.
lx::Rect KXComTableViewCell::spaceRect() const {
    const lx::Rect b = bounds();
    return {custom_left_edge_, b.height() - custom_space_, b.width() - custom_left_edge_,
            custom_space_};
}

void KXComTableViewCell::draw(lx::Painter& painter) {
    // The base draws the accessory mark a row asks for (the disclosure chevron, the check).
    lx::TableViewCell::draw(painter);
    painter.fill_rect(spaceRect(), custom_space_color_);
}
