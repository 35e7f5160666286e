/*
 * A picture tile for the added-images strip that fills and crops its square and carries a delete
 * badge. The badge is made once, by whichever of setCurIndex or setIndex_cellPad* runs first; its
 * tap reaches `handle` through deleteAction.
 */
#include "community/editors/KXComAddedImageCellView.h"

#include "community/editors/KXComActionDeleteView.h"
#include "platform/ui/TapGestureRecognizer.h"

KXComAddedImageCellView::KXComAddedImageCellView(lx::ImageRef image)
    : lx::ImageView(lx::Rect(), std::move(image)) {
    set_user_interaction_enabled(true);
    set_content_mode(lx::ContentMode::ScaleAspectFill);
    set_clips_to_bounds(true);
}

void KXComAddedImageCellView::setCurIndex(unsigned long index) {
    curIndex_ = index;
    // Later calls only change the index; the badge keeps the style it was made with.
    if (deleteView_)
        return;
    // Placed and styled with the tile as it is now: the strip sizes and styles a tile first.
    makeDeleteView();
    // `deleteViewType` is read only here, so a style set after the first setCurIndex never reaches
    // the badge.
    deleteView_->setDeleteViewType(deleteViewType);
}

void KXComAddedImageCellView::setIndex_cellPad(unsigned long index, float pad) {
    setIndex_cellPad_imageWidth(index, pad, kDefaultImageWidth);
}

void KXComAddedImageCellView::setIndex_cellPad_imageWidth(unsigned long index,
                                                          float pad,
                                                          double width) {
    set_frame(getRectForIndex_cellPad_imageWidth(index, pad, width));
    set_tag(static_cast<int>(index) + kTagBase);
    if (!deleteView_)
        makeDeleteView();
}

lx::Rect KXComAddedImageCellView::getRectForIndex_cellPad_imageWidth(unsigned long index,
                                                                     float pad,
                                                                     double width) {
    const double column = static_cast<double>(index % 4);
    const double row = static_cast<double>(index / 4);
    // Index 5 with pad 10 and width 73.75 is column 1, row 1: x = 10 + 83.75 = 93.75, y = 78.75 +
    // 5 = 83.75.
    return lx::Rect(pad + column * (pad + width), row * (width + 5) + 5, width, width);
}

void KXComAddedImageCellView::makeDeleteView() {
    // Placed against the tile's width at the time it is made, so the tile needs its final size
    // first.
    deleteView_ = lx::View::make<KXComActionDeleteView>(
        lx::Rect(bounds().width() - kBadgeSide, 0, kBadgeSide, kBadgeSide));
    std::weak_ptr<lx::View> weak = weak_from_this();
    // The recognizer captures the tile weakly; a strong capture would tie tile, badge and
    // recognizer into a cycle.
    deleteView_->add_gesture_recognizer(std::make_shared<lx::TapGestureRecognizer>([weak](auto&) {
        if (auto self = std::static_pointer_cast<KXComAddedImageCellView>(weak.lock()))
            self->deleteAction();
    }));
    add_subview(deleteView_);
}

void KXComAddedImageCellView::deleteAction() {
    // The block may remove this tile; it stays alive until the block returns.
    auto self = shared_from_this();
    if (handle)
        handle(*this);
}
