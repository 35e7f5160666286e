#include "community/users/KXComFindTableViewCell.h"

#include "community/foundation/KXComResources.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

KXComFindTableViewCell::KXComFindTableViewCell(double width)
    : KXComTableViewCell(lx::TableViewCellStyle::Default, reuseIdentifier) {
    set_frame({0, 0, width, rowHeight});
    set_selection_style(lx::TableViewCellSelectionStyle::None);
    set_accessory_type(lx::TableViewCellAccessoryType::DisclosureIndicator);
    setCustomLeftEdge(15);
    setCustomSpace(2);
    titleImageView_ = lx::View::make<lx::ImageView>(lx::Rect(15, (rowHeight - 25) / 2, 25, 25));
    content_view()->add_subview(titleImageView_);
    titleNameLabel_ = lx::View::make<lx::Label>(lx::Rect(52, 17, width - 52 - 40, 21));
    titleNameLabel_->set_font(KXComResources::font(17));
    titleNameLabel_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    content_view()->add_subview(titleNameLabel_);
}
