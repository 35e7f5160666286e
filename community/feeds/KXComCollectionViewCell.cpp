/*
 * Builds one share-panel tile from its frame alone. The icon and the title are sized as fractions
 * of the frame's height. A tap anywhere on the tile calls didSelectedIndex with index, but only
 * when a handler is set.
 */
#include "community/feeds/KXComCollectionViewCell.h"

#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

KXComCollectionViewCell::KXComCollectionViewCell(lx::Rect frame) : lx::View(frame) {
    const double w = frame.width();
    const double h = frame.height();
    // The icon is a square one third of the height, centred horizontally. For example, an 80 x 90
    // frame gives a 30-point icon at (25, 10).
    portrait_ = lx::View::make<lx::ImageView>(lx::Rect(w / 2 - h / 6, h / 6 - 5, h / 3, h / 3));
    add_subview(portrait_);
    // With h = 90 the title starts at y = 52.5 + 4.5 = 57, below the icon's bottom at 40.
    titleLabel_ = lx::View::make<lx::Label>(lx::Rect(0, 7 * h / 12 + 4.5, w, h / 3));
    titleLabel_->set_text_alignment(lx::TextAlignment::Center);
    titleLabel_->set_font(KXComResources::font(14));
    titleLabel_->set_text_color(KXComTools::colorWithHexString("#666666"));
    add_subview(titleLabel_);
    set_background_color(lx::Color::white(1));
    // The recogniser lives in this view, so it never outlives `this`.
    add_gesture_recognizer(std::make_shared<lx::TapGestureRecognizer>(
        [this](lx::GestureRecognizer&) { didSelectedAtIndex(); }));
}

void KXComCollectionViewCell::didSelectedAtIndex() {
    // A tap that arrives before a handler is set is ignored.
    if (didSelectedIndex)
        didSelectedIndex(index);
}
