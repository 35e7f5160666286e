/*
 * Paints the selection check mark: a white disc, a blue disc one point smaller so a white rim
 * stays, and a two-stroke white tick at fixed points sized for the 24 x 24 view.
 */
#include "community/editors/KXAssetsCollectionCheckMarkView.h"

#include "platform/graphics/Painter.h"

KXAssetsCollectionCheckMarkView::KXAssetsCollectionCheckMarkView(lx::Rect frame)
    : lx::View(frame) {}

void KXAssetsCollectionCheckMarkView::draw(lx::Painter& painter) {
    const lx::Rect b = bounds();
    painter.fill_ellipse(b, lx::Color::white());
    painter.fill_ellipse(b.inset_by({1, 1, 1, 1}), lx::Color::rgb255(20, 111, 223));
    painter.draw_line({6, 12}, {10, 16}, lx::Color::white(), 1.2);
    painter.draw_line({10, 16}, {18, 8}, lx::Color::white(), 1.2);
}
