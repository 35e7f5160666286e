/*
 * Shows the login user in a fixed-height bar: an avatar, the name with a row of medals after it, a
 * level box, and follower, following and score counts. With no login, a tip takes their place.
 * refresh reads the session and switches between the two states. The bar starts watching for
 * profile updates when it first enters a window, refreshes on each one, and stops only when
 * destroyed. Each refresh clears and requests the medal views, and layoutMedalViews then narrows
 * the name so the medals fit.
 */
#include "community/users/KXComUserInfoBar.h"

#include <algorithm>

#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXComTools.h"
#include "community/users/KXComProfileSettingController.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"

namespace {

constexpr double kInfoBarAvatarSize = 56;
constexpr double kTextX = 83;
constexpr double kInfoBarNameHeight = 21;

std::shared_ptr<lx::Label> count_label(lx::Rect frame) {
    auto label = lx::View::make<lx::Label>(frame);
    label->set_font(KXComResources::font(12));
    label->set_text_color(KXComTools::colorWithHexString("#A5A5A5"));
    return label;
}

}  // namespace

// The avatar is 56 points square, 15 points in, centred vertically at (height − 56) / 2, and made
// a circle by a corner radius of half its side.
KXComUserInfoBar::KXComUserInfoBar(double width) : lx::View(lx::Rect(0, 0, width, height)) {
    set_background_color(lx::Color::white());
    avatar_ = KXComImageView::imageViewClassName()(
        lx::Rect(15, (height - kInfoBarAvatarSize) / 2, kInfoBarAvatarSize, kInfoBarAvatarSize));
    avatar_->set_corner_radius(kInfoBarAvatarSize / 2);
    avatar_->set_clips_to_bounds(true);
    add_subview(avatar_);

    name_ =
        lx::View::make<lx::Label>(lx::Rect(kTextX, 12, width - kTextX - 40, kInfoBarNameHeight));
    add_subview(name_);
    status_ = lx::View::make<lx::Label>(lx::Rect(kTextX, 37, 44, 16));
    status_->set_font(KXComResources::font(11));
    status_->set_text_color(KXComTools::colorWithHexString("34C035"));
    status_->set_text_alignment(lx::TextAlignment::Center);
    add_subview(status_);
    // The three count labels split the text width less a 40-point right margin. For a 375-point
    // bar each column is (375 − 83 − 40) / 3 = 84 points, placed at x 83, 167 and 251.
    const double column = (width - kTextX - 40) / 3;
    follower_ = count_label(lx::Rect(kTextX, 57, column, 15));
    folowing_ = count_label(lx::Rect(kTextX + column, 57, column, 15));
    score_ = count_label(lx::Rect(kTextX + 2 * column, 57, column, 15));
    for (const auto& label : {follower_, folowing_, score_})
        add_subview(label);

    // The tip covers the whole text area and starts hidden; refresh shows it only when there is no
    // login.
    login_tip_ = lx::View::make<lx::Label>(lx::Rect(kTextX, 0, width - kTextX - 40, height));
    login_tip_->set_font(KXComResources::font(15));
    login_tip_->set_text_color(KXComTools::colorWithHexString("#666666"));
    // Wrapped: a reason the bar gives in place of the tip runs longer than a line.
    login_tip_->set_number_of_lines(0);
    login_tip_->set_hidden(true);
    add_subview(login_tip_);

    // A disclosure arrow: tapping the bar opens the user centre.
    accessory_ = lx::View::make<lx::ImageView>(lx::Rect(width - 25, (height - 17) / 2, 7, 17));
    accessory_->set_content_mode(lx::ContentMode::ScaleAspectFit);
    accessory_->set_image(KXComResources::image("kx_forum_arrow_gray"));
    add_subview(accessory_);

    // What the interface file's loading did: the medal views and the name's look.
    createMedalViews();
    name_->set_text_color(KXComTools::colorWithHexString("#666666"));
    name_->set_font(KXComResources::font(15));
}

// Removing the observer here leaves the notification centre no handler for a destroyed bar.
KXComUserInfoBar::~KXComUserInfoBar() {
    stopObservingProfile();
}

void KXComUserInfoBar::did_move_to_window() {
    // From its first showing on, and also while its screen is covered, so it is right again
    // when uncovered.
    if (profile_observer_ || !window())
        return;
    // Later moves, including leaving the window, neither add a second observer nor remove this
    // one; only the destructor removes it.
    std::weak_ptr<KXComUserInfoBar> weak =
        std::static_pointer_cast<KXComUserInfoBar>(shared_from_this());
    profile_observer_ = lx::NotificationCenter::default_center().add_observer(
        KXComProfileSettingController::updateSuccessNotification, [weak](const lx::Notification&) {
            if (auto self = weak.lock())
                self->refresh();
        });
}

// With no observer it only resets the empty token. The reset lets a later did_move_to_window add
// an observer again.
void KXComUserInfoBar::stopObservingProfile() {
    if (profile_observer_)
        lx::NotificationCenter::default_center().remove_observer(*profile_observer_);
    profile_observer_.reset();
}

std::weak_ptr<KXComImageViewDelegate> KXComUserInfoBar::self_listener() {
    return std::static_pointer_cast<KXComUserInfoBar>(shared_from_this());
}

void KXComUserInfoBar::refresh() {
    auto& session = CommunitySession::shareInstance();
    const auto& user = session.loginUser();
    // Without a session login or a login record, the info labels and medals hide and the tip
    // shows. The avatar's URL is cleared before the placeholder is set.
    if (!session.isLogin() || !user) {
        hideInfoSubviews(true);
        showLoginTip();
        avatar_->setImageURL({});
        avatar_->setImageURL_placeHolderImage(std::nullopt,
                                              KXComResources::image("kx_forum_post_default"));
        return;
    }
    name_->set_text(user->name);
    // Every refresh starts the medal row afresh: a user without medals must not keep the
    // previous login user's medal.
    clearRequestForMedalViews();
    requestIMGForMedalViews(*user);
    status_->set_text(user->level_title);
    status_->set_border_width(0.5);
    status_->set_border_color(KXComTools::colorWithHexString("34C035"));
    follower_->set_text(
        KXComResources::fill(KXComResources::string("kx_com_funCount_template", "粉丝 %@"),
                             countTextFromNumber(user->fans_count)));
    folowing_->set_text(
        KXComResources::fill(KXComResources::string("kx_com_followingCount_template", "关注 %@"),
                             countTextFromNumber(user->following_count)));
    score_->set_text(
        KXComResources::fill(KXComResources::string("kx_com_scoreCount_template", "积分 %@"),
                             countTextFromNumber(user->point)));
    // An empty small avatar URL is passed as none, so only the placeholder shows.
    const std::string& avatar = user->icon_url.small_url_string;
    avatar_->setImageURL_placeHolderImage(
        avatar.empty() ? std::nullopt : std::optional<std::string>(avatar),
        KXComResources::image("kx_forum_post_default"));
    hideInfoSubviews(false);
    // A new account has no level title yet; its bordered box would show empty.
    status_->set_hidden(user->level_title.empty());
    login_tip_->set_hidden(true);
}

void KXComUserInfoBar::showLoginTip() {
    // A login the client store could not give back is not shown as none: a tap would only
    // hear the same reason from the login gate.
    const auto unavailable = KXComLoginManager::storeUnavailableError();
    // With no store error, or an error with no text, the usual tap-to-login tip is shown.
    const auto reason = unavailable ? KXComShowToast::textForError(*unavailable) : std::nullopt;
    login_tip_->set_text(
        reason.value_or(KXComResources::string("kx_com_infoBarLoginTip", "点击登录，加入社区")));
    login_tip_->set_hidden(false);
}

// Hiding also drops the medals. Showing again does not bring them back, so refresh requests them
// itself.
void KXComUserInfoBar::hideInfoSubviews(bool hide) {
    for (const auto& label : {name_, status_, follower_, folowing_, score_})
        label->set_hidden(hide);
    if (hide)
        clearRequestForMedalViews();
}

void KXComUserInfoBar::createMedalViews() {
    medal_views_ = KXComMedalImageView::createMedalViews(*this);
}

void KXComUserInfoBar::requestIMGForMedalViews(const CommunityUser& user) {
    // The request returns how many medal views it filled, and the layout uses that count, so the
    // name is narrowed for those medals only.
    cur_medal_count_ =
        KXComMedalImageView::requestIMGForMedalViews(medal_views_, user, self_listener());
    layoutMedalViews();
}

void KXComUserInfoBar::clearRequestForMedalViews() {
    KXComMedalImageView::clearRequestForMedalViews(medal_views_);
    // A count of 0 lets layoutMedalViews give the name its full room.
    cur_medal_count_ = 0;
}

lx::Size KXComUserInfoBar::computeMedalViewSize(KXComImageView* view) const {
    // The medal size comes from the name's row height and the bar's width.
    return KXComMedalImageView::computeMedalViewSize(view, name_->frame().height(),
                                                     bounds().width());
}

void KXComUserInfoBar::layoutMedalViews() {
    // row is the width the medals take, each medal plus one spacing. Example: a 375-point bar, the
    // name at x 83, two 20-point medals and a spacing of 4 give row 48 and room 375 − 83 − 48 − 10
    // = 234. A name measuring 300 is cut to 234, and one measuring 100 keeps 100.
    double row = 0;
    for (int i = 0; i < cur_medal_count_; ++i) {
        row += computeMedalViewSize(medal_views_[static_cast<std::size_t>(i)].get()).width +
               KXComMedalImageView::spaceBetweenMedalViews();
    }
    lx::Rect name = name_->frame();
    const double room = bounds().width() - name.x() - row - 10;
    const double text = lx::TextLayout::measure_line(name_->text(), name_->font()).width;
    // Clamped at 0, so a very narrow bar never gives the name a negative width.
    name.size.width = std::max(0.0, std::min(text, room));
    name_->set_frame(name);
    // The medals follow the name's right edge, top-aligned with it, and each uses its own bounds
    // size rather than the computed one.
    double x = name.max_x() + KXComMedalImageView::spaceBetweenMedalViews();
    for (int i = 0; i < cur_medal_count_; ++i) {
        const auto& view = medal_views_[static_cast<std::size_t>(i)];
        const lx::Size size = view->bounds().size;
        view->set_frame(lx::Rect(x, name.y(), size.width, size.height));
        x += size.width + KXComMedalImageView::spaceBetweenMedalViews();
    }
}
