/*
 * Builds the album cell around one image view with setNeedCutOff on, and squares it to the cell's
 * width on every layout pass.
 */
#include "community/users/KXComPhotoAlbumCollectionCell.h"

#include "community/foundation/KXComImageView.h"

KXComPhotoAlbumCollectionCell::KXComPhotoAlbumCollectionCell(lx::Rect frame)
    : lx::CollectionViewCell(frame) {
    image_view_ =
        KXComImageView::imageViewClassName()(lx::Rect(0, 0, frame.width(), frame.width()));
    image_view_->setNeedCutOff(true);
    content_view()->add_subview(image_view_);
}

void KXComPhotoAlbumCollectionCell::layout_subviews() {
    lx::CollectionViewCell::layout_subviews();
    const double side = bounds().width();
    image_view_->set_frame(lx::Rect(0, 0, side, side));
}
