#include "community/messages/KXComSysNotificationCell.h"

#include <nlohmann/json.hpp>

#include "community/feeds/KXComMutiStyleTextView.h"
#include "community/feeds/KXComMutiText.h"
#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/Label.h"
#include "services/community/CommunityNotification.h"
#include "services/community/CommunityUser.h"

KXComSysNotificationCell::KXComSysNotificationCell(lx::TableViewCellStyle style, double width)
    : KXComTableViewCell(style, kReuseIdentifier) {
    set_frame(lx::Rect(0, 0, width, frame().height()));
    auto content = content_view();
    portrait_ = KXComImageView::imageViewClassName()(lx::Rect(10, 15, 30, 30));
    portrait_->set_user_interaction_enabled(true);
    portrait_->set_corner_radius(15);
    portrait_->set_clips_to_bounds(true);
    content->add_subview(portrait_);

    userNameLabel_ = lx::View::make<lx::Label>(lx::Rect(50, 15, width - 50 - 10 - 120, 30));
    userNameLabel_->set_font(KXComResources::font(16));
    userNameLabel_->set_text_color(KXComTools::colorWithHexString("#333333"));
    content->add_subview(userNameLabel_);

    timeLabel_ =
        lx::View::make<lx::Label>(lx::Rect(userNameLabel_->frame().width() + 50, 15, 120, 30));
    timeLabel_->set_text_color(KXComTools::colorWithHexString("#A5A5A5"));
    timeLabel_->set_text_alignment(lx::TextAlignment::Right);
    timeLabel_->set_font(KXComResources::font(10));
    content->add_subview(timeLabel_);

    contentTextView_ = lx::View::make<KXComMutiStyleTextView>(
        lx::Rect(50, userNameLabel_->frame().height() + 15 + 10, width - 60, 100));
    contentTextView_->set_background_color(lx::Color::clear());
    content->add_subview(contentTextView_);
    content->set_background_color(lx::Color::white());
}

void KXComSysNotificationCell::reloadCellWithNotification_styleView_viewWidth(
    const std::shared_ptr<CommunityNotification>& notification,
    const std::shared_ptr<KXComMutiText>& text,
    double view_width) {
    const auto creator = notification ? notification->creator : nullptr;
    portrait_->setImageURL_placeHolderImage(
        creator ? std::optional<std::string>(creator->iconUrlStrWithType(0)) : std::nullopt,
        KXComImageView::placeHolderImageGender(creator ? creator->gender : 0));
    userNameLabel_->set_text(creator ? creator->name : std::string());
    timeLabel_->set_text(notification ? timeTextFromDateString(notification->create_time)
                                      : std::string());

    userNameLabel_->set_frame(lx::Rect(50, 7.5, view_width - 120 - 50, 30));
    timeLabel_->set_frame(lx::Rect(userNameLabel_->frame().width() + 50 - 10, 7.5, 120, 30));
    contentTextView_->set_frame(lx::Rect(50, userNameLabel_->frame().max_y(), view_width - 50 - 10,
                                         text ? text->textSize().height : 0));
    contentTextView_->setMutiStyleTextViewWithMutiText(text ? *text : KXComMutiText());
    // Mentions and links in a notice stay plain text.
    contentTextView_->setClickOnlinkText(
        [](KXComMutiStyleTextView&, const std::shared_ptr<KXComMutiTextRun>&) {});
}
