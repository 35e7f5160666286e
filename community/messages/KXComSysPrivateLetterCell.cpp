#include "community/messages/KXComSysPrivateLetterCell.h"

#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "community/messages/KXComMessageTime.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "services/community/CommunityPrivateLetter.h"
#include "services/community/CommunityPrivateMessage.h"
#include "services/community/CommunityUser.h"

KXComSysPrivateLetterCell::KXComSysPrivateLetterCell(lx::TableViewCellStyle style,
                                                     std::string reuse_identifier,
                                                     lx::Size cell_size)
    : KXComTableViewCell(style, std::move(reuse_identifier)) {
    const double w = cell_size.width;
    const double h = cell_size.height;
    set_frame(lx::Rect(0, 0, w, h));
    auto content = content_view();

    iconImageView_ = KXComImageView::imageViewClassName()(lx::Rect(10, 10, h - 20, h - 20));
    iconImageView_->set_clips_to_bounds(true);
    iconImageView_->set_corner_radius((h - 20) / 2);

    verifiedView_ = lx::View::make<lx::ImageView>(lx::Rect(h - 25, h - 25, 15, 15));
    verifiedView_->set_image(KXComResources::image("kx_forum_v_blue"));

    nameLabel_ = lx::View::make<lx::Label>(lx::Rect(h, 10, w - h - 110, (h - 10) / 2));
    nameLabel_->set_font(KXComResources::font(16));
    nameLabel_->set_text_color(KXComTools::colorWithHexString("#333333"));

    dateLabel_ = lx::View::make<lx::Label>(lx::Rect(w - 110, 10, 100, (h - 10) / 2));
    dateLabel_->set_font(KXComResources::font(12));
    dateLabel_->set_text_color(KXComTools::colorWithHexString("#A5A5A5"));
    dateLabel_->set_text_alignment(lx::TextAlignment::Right);
    dateLabel_->set_number_of_lines(0);

    detailLabel_ = lx::View::make<lx::Label>(
        lx::Rect(h, 10 + (h - 10) / 2, w - h - 30, (h - 20) - (h - 10) / 2));
    detailLabel_->set_font(KXComResources::font(13));
    detailLabel_->set_text_color(KXComTools::colorWithHexString("#999999"));

    const lx::Rect detail = detailLabel_->frame();
    redDotLabel_ = lx::View::make<lx::Label>(lx::Rect(w - 30, detail.center().y - 10, 20, 20));
    redDotLabel_->set_background_color(lx::Color::rgb(1, 0, 0));
    redDotLabel_->set_corner_radius(10);
    redDotLabel_->set_clips_to_bounds(true);
    redDotLabel_->set_text_color(KXComTools::colorWithHexString("#FFFFFF"));
    redDotLabel_->set_font(KXComResources::font(11));
    redDotLabel_->set_text_alignment(lx::TextAlignment::Center);
    redDotLabel_->set_hidden(true);

    for (const std::shared_ptr<lx::View>& view :
         {std::static_pointer_cast<lx::View>(iconImageView_),
          std::static_pointer_cast<lx::View>(verifiedView_),
          std::static_pointer_cast<lx::View>(nameLabel_),
          std::static_pointer_cast<lx::View>(dateLabel_),
          std::static_pointer_cast<lx::View>(detailLabel_),
          std::static_pointer_cast<lx::View>(redDotLabel_)})
        content->add_subview(view);
}

void KXComSysPrivateLetterCell::reloadCellWithPrivateLetter(
    const std::shared_ptr<CommunityPrivateLetter>& letter) {
    const auto user = letter ? letter->user : nullptr;
    iconImageView_->setImageURL_placeHolderImage(
        user ? std::optional<std::string>(user->icon_url.small_url_string) : std::nullopt,
        KXComResources::image("kx_forum_user_smile_gray"));
    nameLabel_->set_text(user && !user->name.empty()
                             ? user->name
                             : KXComResources::string("kx_com_guest", "无名客"));
    dateLabel_->set_text(KXComMessageTime::text(letter ? letter->update_time : std::string()));
    detailLabel_->set_text(
        letter && letter->last_message
            ? letter->last_message->content
            : KXComResources::string("kx_com_lastMessage", "这本该是最后一条信息的"));
    const int unread = letter ? letter->unread_count : 0;
    redDotLabel_->set_hidden(unread < 1);
    redDotLabel_->set_text(unread >= 1 ? std::to_string(unread) : std::string());
}
