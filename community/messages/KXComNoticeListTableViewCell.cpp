/*
 * Lays out a notices-hub row once, in the constructor, from the given cell size. The icon, title
 * and dot positions all derive from the row height. Later reloads change only the image, the title
 * and whether the dot shows.
 */
#include "community/messages/KXComNoticeListTableViewCell.h"

#include "community/foundation/KXComResources.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

KXComNoticeListTableViewCell::KXComNoticeListTableViewCell(lx::TableViewCellStyle style,
                                                           std::string reuse_identifier,
                                                           lx::Size cell_size)
    : KXComTableViewCell(style, std::move(reuse_identifier)) {
    const double w = cell_size.width;
    const double h = cell_size.height;
    set_frame(lx::Rect(0, 0, w, h));
    // The separator starts under the title.
    setCustomLeftEdge(h);
    auto content = content_view();
    // The icon keeps a 10-point margin all round and is round: in a 60-point row it is 40 by 40 at
    // (10, 10) with radius 20.
    iconImageView_ = lx::View::make<lx::ImageView>(lx::Rect(10, 10, h - 20, h - 20));
    iconImageView_->set_corner_radius((h - 20) / 2);
    iconImageView_->set_clips_to_bounds(true);
    content->add_subview(iconImageView_);

    // The title starts at x = h, just past the icon's area, and leaves 53 points on the right. In
    // a 320 by 60 row it spans x 60 to 267.
    titleLabel_ = lx::View::make<lx::Label>(lx::Rect(h, 0, w - h - 53, h));
    titleLabel_->set_font(KXComResources::font(16));
    content->add_subview(titleLabel_);

    noticeIndicator_ = lx::View::make<lx::ImageView>(lx::Rect(0, 0, 10, 10));
    noticeIndicator_->set_corner_radius(5);
    noticeIndicator_->set_clips_to_bounds(true);
    noticeIndicator_->set_background_color(lx::Color::rgb(1, 0, 0));
    // The dot is centred on the title's right end, halfway down, so it overlaps the title's last 5
    // points.
    noticeIndicator_->set_center(lx::Point(titleLabel_->frame().max_x(), h / 2));
    content->add_subview(noticeIndicator_);

    auto arrow_image = KXComResources::image("kx_forum_arrow_gray");
    // A missing arrow image falls back to 13 by 13. The arrow is 13 wide and keeps the image's
    // aspect ratio: a 26 by 44 image gives a height of 22, and a zero width gives 13.
    const lx::Size image_size = arrow_image ? arrow_image->size() : lx::Size(13, 13);
    auto arrow = lx::View::make<lx::ImageView>(
        lx::Rect(0, 0, 13, image_size.width > 0 ? 13 * image_size.height / image_size.width : 13));
    arrow->set_image(arrow_image);
    set_accessory_view(arrow);
}

void KXComNoticeListTableViewCell::reloadCellWithImage_title_isNotice(lx::ImageRef image,
                                                                      const std::string& title,
                                                                      bool is_notice) {
    iconImageView_->set_image(std::move(image));
    titleLabel_->set_text(title);
    noticeIndicator_->set_hidden(!is_notice);
}
