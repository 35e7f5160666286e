#include "community/foundation/KXComHorizonCollectionCell.h"

#include "community/foundation/KXComResources.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// A collection cell with a picture filling the cell and a centred, multi-line title laid over it.
// Both views are laid out in layout_subviews: the picture fills all but the last point of height,
// and the title fills the same area less label_insets_.
KXComHorizonCollectionCell::KXComHorizonCollectionCell(lx::Rect frame)
    : lx::CollectionViewCell(frame) {
    content_view()->set_background_color(lx::Color::white());
    image_view_ = lx::View::make<lx::ImageView>();
    label_ = lx::View::make<lx::Label>();
    label_->set_font(KXComResources::font(15));
    label_->set_text_alignment(lx::TextAlignment::Center);
    label_->set_number_of_lines(0);
    content_view()->add_subview(image_view_);
    content_view()->add_subview(label_);
}

void KXComHorizonCollectionCell::layout_subviews() {
    lx::CollectionViewCell::layout_subviews();
    const lx::Rect b = bounds();
    // Leaves the bottom point uncovered, which keeps a one-point strip of the cell free below the
    // content.
    const lx::Rect inner(0, 0, b.width(), b.height() - 1);
    image_view_->set_frame(inner);
    label_->set_frame(inner.inset_by(label_insets_));
}

void KXComHorizonCollectionCell::setLabelInsets(lx::EdgeInsets insets) {
    label_insets_ = insets;
    // Only marks the cell for layout. The new insets take effect on the next layout_subviews.
    set_needs_layout();
}
