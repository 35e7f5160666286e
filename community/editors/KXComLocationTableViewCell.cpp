/*
 * Builds a location row in code: a 17-point name label over a 15-point grey address label, both
 * stretching with the cell's width. The cell draws its own white background with a thin line along
 * the bottom. reloadFromLocationModel fills the two labels, and KXComLocationListController
 * repositions and recolours them for each row.
 */
#include "community/editors/KXComLocationTableViewCell.h"

#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/graphics/Painter.h"
#include "platform/ui/Label.h"
#include "services/community/CommunityLocation.h"

KXComLocationTableViewCell::KXComLocationTableViewCell(double width)
    : lx::TableViewCell(lx::TableViewCellStyle::Default, reuseIdentifier) {
    // The 60-point height matches the list's kRowHeight, and the labels at y 8 and 34 are laid out
    // to fit it.
    set_frame(lx::Rect(0, 0, width, 60));
    set_selection_style(lx::TableViewCellSelectionStyle::None);
    locationName_ = lx::View::make<lx::Label>(lx::Rect(15, 8, width - 30, 24));
    locationName_->set_font(KXComResources::font(17));
    locationName_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    content_view()->add_subview(locationName_);
    locationDetail_ = lx::View::make<lx::Label>(lx::Rect(15, 34, width - 30, 20));
    locationDetail_->set_font(KXComResources::font(15));
    locationDetail_->set_text_color(lx::Color::gray());
    locationDetail_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    content_view()->add_subview(locationDetail_);
}

void KXComLocationTableViewCell::reloadFromLocationModel(
    const std::shared_ptr<CommunityLocation>& location) {
    // A null place blanks both labels, so a reused cell never keeps an earlier place's text.
    locationName_->set_text(location ? location->name : "");
    locationDetail_->set_text(location ? location->address : "");
}

void KXComLocationTableViewCell::draw(lx::Painter& painter) {
    const lx::Rect b = bounds();
    painter.fill_rect(b, lx::Color::white());
    painter.fill_rect(lx::Rect(0, b.height() - 0.3, b.width(), 0.3),
                      KXComTools::colorWithHexString("#F5F6FA"));
}
