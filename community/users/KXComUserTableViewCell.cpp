/*
 * Lays out a fixed user row once and refills it for each user the table hands it. The constructor
 * places every always-present subview at positions computed from the given width and `rowHeight`.
 * reloadCellWithUser stores the user, sets text, images and the follow button's state, and either
 * attaches the distance line or detaches it. The distance icon and label are made lazily by
 * showDistanceOf the first time a row needs them and are kept for later uses of the cell. The
 * follow button's action reads the stored user, so it reports whichever user the cell was last
 * filled with.
 */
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
    // Vertically centred in the plain row, (49 - 35) / 2 = 7 points from the top; a corner radius
    // of half the side turns the square into a circle.
    avatar_ = lx::View::make<CommunityRemoteImageView>(
        lx::Rect(12, (rowHeight - kPortraitSize) / 2, kPortraitSize, kPortraitSize));
    avatar_->set_corner_radius(kPortraitSize / 2);
    avatar_->set_clips_to_bounds(true);
    content_view()->add_subview(avatar_);

    // The name takes what is left between the text column and the right-hand 110 points; with a
    // width of 320 that is 320 - 57 - 110 = 153 points, and the gender mark below sits at x = 320
    // - 105 = 215.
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

    // Centred the same way as the avatar, (49 - 26) / 2 = 11.5 points from the top, and 80 points
    // in from the right edge.
    follow_button_ = lx::View::make<lx::Button>(lx::Rect(width - 80, (rowHeight - 26) / 2, 65, 26));
    follow_button_->add_action(lx::ControlEventTouchUpInside, [this](lx::Control&) {
        // Checks user_ so a tap before the first reload does nothing; the user passed is the one
        // stored at the last reload, not one captured when the action was added.
        if (onTouchFollowButton && user_)
            onTouchFollowButton(user_);
    });
    content_view()->add_subview(follow_button_);
}

void KXComUserTableViewCell::reloadCellWithUser(const std::shared_ptr<CommunityUser>& user) {
    user_ = user;
    // showDistance is read here, so the table must set it before calling this method on each
    // reuse.
    if (showDistance) {
        showDistanceOf(*user);
    } else {
        // The row has no room for the distance line.
        for (const std::shared_ptr<lx::View>& view :
             {std::static_pointer_cast<lx::View>(distance_label_),
              std::static_pointer_cast<lx::View>(location_icon_)}) {
            if (view)
                view->remove_from_superview();
        }
    }
    avatar_->setPlaceholderImage(KXComResources::image("kx_forum_user_smile_gray"));
    avatar_->setImageURL(user->icon_url.small_url_string);
    name_label_->set_text(user->name);
    feeds_label_->set_text(KXComResources::fill(KXComResources::string("feedsSent", "发表动态:%@"),
                                                countTextFromNumber(user->feed_count)));
    fans_label_->set_text(KXComResources::fill(KXComResources::string("followerCount", "粉丝数:%@"),
                                               countTextFromNumber(user->fans_count)));
    follow_button_->set_hidden(user->uid == CommunitySession::shareInstance().uid() ||
                               user->atype == CommunityUser::Official);
    // relation 3 and relation 1 each pick their own image; every other value shows the plain
    // follow image.
    const char* picture = user->relation == 3   ? "kx_forum_user_interfocuse"
                          : user->relation == 1 ? "kx_forum_user_hasfocused"
                                                : "kx_forum_user_focuse";
    follow_button_->set_background_image(KXComResources::image(picture));
    // Any non-zero gender gets the ♂ image; only 0 gets ♀.
    gender_image_->set_image(KXComResources::image(user->gender != 0 ? "♂" : "♀"));
}

void KXComUserTableViewCell::showDistanceOf(const CommunityUser& user) {
    // The icon and the label are always made together, so testing the label alone decides whether
    // both exist; once made they are kept and only re-attached.
    if (!distance_label_) {
        location_icon_ = lx::View::make<lx::ImageView>(lx::Rect(kUserCellTextX, 45, 12, 12));
        location_icon_->set_image(KXComResources::image("kx_forum_location"));
        distance_label_ = lx::View::make<lx::Label>(lx::Rect(kUserCellTextX + 15, 44, 100, 14));
        distance_label_->set_font(KXComResources::font(11));
        distance_label_->set_text_color(KXComTools::colorWithHexString("#A5A5A5"));
    }
    // Attached only when missing, because an earlier reload of this reused cell may have removed
    // them from the content view.
    if (!location_icon_->superview())
        content_view()->add_subview(location_icon_);
    if (!distance_label_->superview())
        content_view()->add_subview(distance_label_);
    // The cast drops any fraction before formatting, so a distance of 850.7 is shown from 850.
    distance_label_->set_text(distanceTextFromNumber(static_cast<std::int64_t>(user.distance)));
    // The avatar and the follow button stay centred in the taller row.
    const double middle = rowHeightWithDistance / 2;
    avatar_->set_center({avatar_->center().x, middle});
    follow_button_->set_center({follow_button_->center().x, middle});
}
