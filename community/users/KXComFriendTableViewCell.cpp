/*
 * Builds the friend row: a 66-point-high cell with an image view near the left edge and a grey
 * name label beside it. Drawing paints the bounds white and adds a faint line along the bottom.
 */
#include "community/users/KXComFriendTableViewCell.h"

#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/graphics/Painter.h"
#include "platform/ui/Label.h"

KXComFriendTableViewCell::KXComFriendTableViewCell(double width)
    : lx::TableViewCell(lx::TableViewCellStyle::Default, reuseIdentifier) {
    set_frame(lx::Rect(0, 0, width, 66));
    profileImageView_ = KXComImageView::imageViewClassName()(lx::Rect(10, 15, 40, 40));
    content_view()->add_subview(profileImageView_);
    nameLabel_ = lx::View::make<lx::Label>(lx::Rect(58, 29, width - 58, 19));
    nameLabel_->set_font(KXComResources::font(14));
    nameLabel_->set_text_color(KXComTools::colorWithHexString("#666666"));
    content_view()->add_subview(nameLabel_);
}

void KXComFriendTableViewCell::draw(lx::Painter& painter) {
    const lx::Rect b = bounds();
    painter.fill_rect(b, lx::Color::white());
    // The line is 0.3 points thick and sits on the bottom edge. It starts 10 points in, at the
    // avatar's left edge, and runs to the right edge.
    painter.fill_rect(lx::Rect(10, b.height() - 0.3, b.width() - 10, 0.3),
                      KXComTools::colorWithHexString("#F5F6FA"));
}
