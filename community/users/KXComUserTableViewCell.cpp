#include "community/users/KXComUserTableViewCell.h"

#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "services/community/CommunityRemoteImageView.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"

namespace {

constexpr double kPortraitSize = 35;
constexpr double kUserCellTextX = 57;

}  // namespace

KXComUserTableViewCell::KXComUserTableViewCell(double width)
    : lx::TableViewCell(lx::TableViewCellStyle::Default, reuseIdentifier) {
    set_selection_style(lx::TableViewCellSelectionStyle::None);
    avatar_ = lx::View::make<CommunityRemoteImageView>(
        lx::Rect(12, (rowHeight - kPortraitSize) / 2, kPortraitSize, kPortraitSize));
    avatar_->set_corner_radius(kPortraitSize / 2);
    avatar_->set_clips_to_bounds(true);
    content_view()->add_subview(avatar_);

    name_label_ =
        lx::View::make<lx::Label>(lx::Rect(kUserCellTextX, 7, width - kUserCellTextX - 110, 17));
    name_label_->set_font(KXComResources::font(14));
    content_view()->add_subview(name_label_);
    gender_image_ = lx::View::make<lx::ImageView>(lx::Rect(width - 105, 9, 12, 12));
    content_view()->add_subview(gender_image_);

    feeds_label_ = lx::View::make<lx::Label>(lx::Rect(kUserCellTextX, 28, 100, 14));
    fans_label_ = lx::View::make<lx::Label>(lx::Rect(kUserCellTextX + 100, 28, 100, 14));
    for (const auto& label : {feeds_label_, fans_label_}) {
        label->set_font(KXComResources::font(11));
        label->set_text_color(KXComTools::colorWithHexString("#A5A5A5"));
        content_view()->add_subview(label);
    }

    follow_button_ = lx::View::make<lx::Button>(lx::Rect(width - 80, (rowHeight - 26) / 2, 65, 26));
    follow_button_->add_action(lx::ControlEventTouchUpInside, [this](lx::Control&) {
        if (onTouchFollowButton && user_)
            onTouchFollowButton(user_);
    });
    content_view()->add_subview(follow_button_);
}

void KXComUserTableViewCell::reloadCellWithUser(const std::shared_ptr<CommunityUser>& user) {
    user_ = user;
    avatar_->setPlaceholderImage(KXComResources::image("kx_forum_user_smile_gray"));
    avatar_->setImageURL(user->icon_url.small_url_string);
    name_label_->set_text(user->name);
    feeds_label_->set_text(KXComResources::fill(KXComResources::string("feedsSent", "发表动态:%@"),
                                                countTextFromNumber(user->feed_count)));
    fans_label_->set_text(KXComResources::fill(KXComResources::string("followerCount", "粉丝数:%@"),
                                               countTextFromNumber(user->fans_count)));
    follow_button_->set_hidden(user->uid == CommunitySession::shareInstance().uid() ||
                               user->atype == CommunityUser::Official);
    const char* picture = user->relation == 3   ? "kx_forum_user_interfocuse"
                          : user->relation == 1 ? "kx_forum_user_hasfocused"
                                                : "kx_forum_user_focuse";
    follow_button_->set_background_image(KXComResources::image(picture));
    gender_image_->set_image(KXComResources::image(user->gender != 0 ? "♂" : "♀"));
}
