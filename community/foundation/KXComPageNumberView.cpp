/*
 * Builds one page item: a picture view and a centred 18-point title that both fill the bounds,
 * then a round red notice mark, added last so it draws above them and hidden until the owner shows
 * it. A tap calls didClickOnItem, which hands the stored index to the click block if one is set.
 * Subview frames are set only in reloadItems, so it must run again after every frame change; draw
 * paints the dot itself only for type 0.
 */
#include "community/foundation/KXComPageNumberView.h"

#include "community/foundation/KXComResources.h"
#include "platform/graphics/Painter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

KXComPageNumberView::KXComPageNumberView(lx::Rect frame) : lx::View(frame) {
    image_view_ = lx::View::make<lx::ImageView>();
    label_ = lx::View::make<lx::Label>();
    label_->set_text_alignment(lx::TextAlignment::Center);
    label_->set_font(KXComResources::font(18));
    notice_ = lx::View::make<lx::ImageView>(lx::Rect(), KXComResources::image("kx_red"));
    notice_->set_corner_radius(noticeDiameter / 2);
    notice_->set_clips_to_bounds(true);
    notice_->set_hidden(true);
    add_subview(image_view_);
    add_subview(label_);
    add_subview(notice_);
    reloadItems();
    add_gesture_recognizer(std::make_shared<lx::TapGestureRecognizer>(
        [this](lx::GestureRecognizer&) { didClickOnItem(); }));
}

void KXComPageNumberView::setItemColor(lx::Color color) {
    item_color_ = color;
    set_needs_display();
}

void KXComPageNumberView::setItemType(int type) {
    item_type_ = type;
    set_needs_display();
}

void KXComPageNumberView::didClickOnItem() {
    if (click_)
        click_(index_);
}

void KXComPageNumberView::reloadItems() {
    const lx::Rect b = bounds();
    image_view_->set_frame(b);
    label_->set_frame(b);
    const double d = noticeDiameter;
    // The mark sits half its diameter above the top edge and one and a half diameters in from the
    // right: for a 30-wide item and d = 8.6 the frame starts at x = 30 − 12.9 = 17.1, y = −4.3.
    notice_->set_frame({b.width() - 1.5 * d, -0.5 * d, d, d});
    set_needs_display();
}

void KXComPageNumberView::draw(lx::Painter& painter) {
    if (item_type_ != 0)
        return;
    painter.fill_ellipse(bounds(), item_color_);
    painter.fill_ellipse(bounds().inset_by({1, 1, 1, 1}), item_color_);
}
