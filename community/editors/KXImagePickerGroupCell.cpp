/*
 * Builds the album row of the picker list. The constructor lays out a 70 x 74 thumbnail stack at
 * the left with a name label and a count label to its right. setAssetsGroup fills all three from
 * one album and can be called again to refill the cell. draw paints a white background with a
 * hairline along the bottom edge.
 */
#include "community/editors/KXImagePickerGroupCell.h"

#include "community/editors/KXImagePickerThumbnailView.h"
#include "community/foundation/KXComTools.h"
#include "platform/graphics/Painter.h"
#include "platform/ui/Label.h"

KXImagePickerGroupCell::KXImagePickerGroupCell()
    : lx::TableViewCell(lx::TableViewCellStyle::Default, kReuseIdentifier) {
    set_accessory_type(lx::TableViewCellAccessoryType::DisclosureIndicator);
    thumbnailView_ = lx::View::make<KXImagePickerThumbnailView>(lx::Rect(8, 4, 70, 74));
    // Flexible right and bottom margins keep the stack pinned to the top left as the row widens or
    // grows taller.
    thumbnailView_->set_autoresizing_mask(lx::AutoresizingFlexibleRightMargin |
                                          lx::AutoresizingFlexibleBottomMargin);
    content_view()->add_subview(thumbnailView_);
    // Both labels start at x 96, which is 18 points right of the stack's right edge at 8 + 70 =
    // 78, and they stretch with the row's width.
    const unsigned labelMask = lx::AutoresizingFlexibleWidth | lx::AutoresizingFlexibleRightMargin |
                               lx::AutoresizingFlexibleBottomMargin;
    nameLabel_ = lx::View::make<lx::Label>(lx::Rect(96, 22, 180, 21));
    nameLabel_->set_font(lx::Font::system(17));
    nameLabel_->set_text_color(lx::Color::black());
    nameLabel_->set_autoresizing_mask(labelMask);
    content_view()->add_subview(nameLabel_);
    countLabel_ = lx::View::make<lx::Label>(lx::Rect(96, 46, 180, 15));
    countLabel_->set_font(lx::Font::system(12));
    countLabel_->set_text_color(lx::Color::black());
    countLabel_->set_autoresizing_mask(labelMask);
    content_view()->add_subview(countLabel_);
}

void KXImagePickerGroupCell::setAssetsGroup(lx::AssetsGroupRef group) {
    assetsGroup_ = std::move(group);
    thumbnailView_->setAssetsGroup(assetsGroup_);
    // A null group sets empty text instead of keeping the earlier text, so a refilled cell shows
    // nothing of its previous album.
    nameLabel_->set_text(assetsGroup_ ? assetsGroup_->name() : std::string());
    countLabel_->set_text(assetsGroup_ ? std::to_string(assetsGroup_->number_of_assets())
                                       : std::string());
}

void KXImagePickerGroupCell::draw(lx::Painter& painter) {
    const lx::Rect b = bounds();
    painter.fill_rect(b, lx::Color::white());
    // A 0.3-point strip at the bottom edge, drawn over the white fill, separates one row from the
    // next.
    painter.fill_rect(lx::Rect(0, b.height() - 0.3, b.width(), 0.3),
                      KXComTools::colorWithHexString("#F5F6FA"));
}
