/*
 * Builds and fills the picture row the list cells share. build creates a remote picture view, a
 * title label, a one-line detail label and a separator, all in the content view, at the frames and
 * font sizes a subclass's init_cell passes. fill later puts texts and a picture address into them.
 * build has to run before fill, which does nothing until it has.
 */
#include "datascreens/lists/WPictureRowCell.h"

#include "gamedata/WComFunc.h"
#include "gamedata/WImageMgr.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/widgets/RemoteImageView.h"

WPictureRowCell::WPictureRowCell(std::string reuse_identifier)
    : lx::TableViewCell(lx::TableViewCellStyle::Default, std::move(reuse_identifier)) {
    // With no selection style a tap does not highlight the row.
    set_selection_style(lx::TableViewCellSelectionStyle::None);
}

void WPictureRowCell::build(double w,
                            const lx::Rect& picture,
                            const lx::Rect& title,
                            double title_font_size,
                            const lx::Rect& detail,
                            double detail_font_size) {
    image_view_ = lx::View::make<lx::RemoteImageView>(picture);
    image_view_->set_clips_to_bounds(true);
    image_view_->set_placeholder_image(WImageMgr::asset_image("ability_diaochan_1.jpg"));
    image_view_->set_tag(kPictureTag);
    content_view()->add_subview(image_view_);

    label_title_ = lx::View::make<lx::Label>(title);
    label_title_->set_text_color(lx::Color::black());
    label_title_->set_font(lx::Font::system(title_font_size));
    label_title_->set_text_alignment(lx::TextAlignment::Left);
    label_title_->set_number_of_lines(3);
    label_title_->set_tag(kTitleTag);
    content_view()->add_subview(label_title_);

    label_detail_ = lx::View::make<lx::Label>(detail);
    label_detail_->set_text_color(WComFunc::getColor("EEb422"));
    label_detail_->set_font(lx::Font::system(detail_font_size));
    label_detail_->set_number_of_lines(1);
    label_detail_->set_tag(kDetailTag);
    content_view()->add_subview(label_detail_);

    // The separator sits at y 69.5 and is 0.5 tall, so it fills the last half point of the
    // 70-point row. It is inset 5 on each side: with w = 320 it is 310 wide.
    auto separator = lx::View::make<lx::ImageView>(lx::Rect(5, 69.5, w - 10, 0.5));
    separator->set_background_color(lx::Color::gray());
    content_view()->add_subview(separator);
}

void WPictureRowCell::fill(const std::string& title,
                           const std::string& detail,
                           const std::string& image_url) {
    // build sets all three subviews together, so a null title label means none exist yet and the
    // call is dropped.
    if (!label_title_)
        return;
    label_title_->set_text(title);
    label_detail_->set_text(detail);
    // The picture is loaded from this address, and the placeholder set in build shows until it
    // arrives.
    image_view_->set_image_url(image_url);
}
