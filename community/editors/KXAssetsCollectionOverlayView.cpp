#include "community/editors/KXAssetsCollectionOverlayView.h"

#include "community/editors/KXAssetsCollectionCheckMarkView.h"

KXAssetsCollectionOverlayView::KXAssetsCollectionOverlayView(lx::Rect frame) : lx::View(frame) {
    set_background_color(lx::Color::white(1, 0.4));
    checkmarkView_ = lx::View::make<KXAssetsCollectionCheckMarkView>(
        lx::Rect(frame.width() - 28, frame.height() - 28, 24, 24));
    // The mark's shadow (grey, 60 %, radius 2) is not drawn: views here cast no shadows.
    add_subview(checkmarkView_);
}
