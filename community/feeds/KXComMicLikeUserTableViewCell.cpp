/*
 * Builds one row of a user who liked a post. The row holds a square portrait inset 13 points and
 * the name label to its right. A tap recognizer on the whole cell hands the cell's user to its
 * click delegate.
 */
#include "community/feeds/KXComMicLikeUserTableViewCell.h"

#include "community/feeds/KXComClickActionDelegate.h"
#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

KXComMicLikeUserTableViewCell::KXComMicLikeUserTableViewCell(lx::TableViewCellStyle style,
                                                             std::string reuse_identifier,
                                                             lx::Size size)
    : KXComTableViewCell(style, std::move(reuse_identifier)) {
    set_frame(lx::Rect(0, 0, size.width, size.height));
    const double side = size.height - 26;
    portrait_ = KXComImageView::imageViewClassName()(lx::Rect(13, 13, side, side));
    content_view()->add_subview(portrait_);

    // The name starts 10 past the portrait and ends 13 from the right. A 320 by 66 row gives side
    // 40, x 63 and width 244.
    nameLabel_ = lx::View::make<lx::Label>(lx::Rect(side + 23, 13, size.width - side - 36, side));
    nameLabel_->set_background_color(lx::Color::clear());
    nameLabel_->set_text_color(KXComTools::colorWithHexString("#666666"));
    nameLabel_->set_font(KXComResources::font(15));
    content_view()->add_subview(nameLabel_);

    add_gesture_recognizer(std::make_shared<lx::TapGestureRecognizer>(
        [this](lx::GestureRecognizer&) { tapOnUser(); }));
    setCustomLeftEdge(10);
}

void KXComMicLikeUserTableViewCell::tapOnUser() {
    // A tap on a row with no user, or whose delegate is gone, does nothing.
    if (!user)
        return;
    if (auto target = delegate.lock())
        target->customObj_clickOnUser(*this, user);
}
