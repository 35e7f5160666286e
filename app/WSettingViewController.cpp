/*
 * Rebuilds the settings screen from scratch on every appearance: redraw_view drops the previous
 * container and adds a fresh one holding the account views and a two-section table whose data
 * source and delegate are this controller. add_account_views sets has_login_ from the community
 * session, and has_login_ then decides what a tap on an account row does. A profile-update
 * observer added in view_did_load also redraws, but only after a first appearance has built the
 * container. Login and logout both end in a redraw so the header follows the account.
 */
#include "app/WSettingViewController.h"

#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXComWeakAction.h"
#include "community/users/KXComProfileSettingController.h"
#include "community/users/KXComUserCenterViewController.h"
#include "gamedata/WComFunc.h"
#include "gamedata/WImageMgr.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ServiceAddress.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/widgets/ProgressHUD.h"
#include "services/community/CommunityRemoteImageView.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"

namespace {

// Vertical layout inside the container: the avatar takes 0–100, the name label 110–128, and the
// table starts at 138, 10 below the label; the bottom 50 are kept for the logout button.
constexpr double kContentTop = 50;
constexpr double kAvatarSize = 100;
constexpr double kTableTop = 138;
constexpr double kLogoutRoom = 50;
constexpr const char* kCellIdentifier = "cell";
constexpr double kStoreNotSetSeconds = 2;

struct Row {
    const char* icon;
    const char* text;
};

// Row order matters: did_select_row_at treats row 0 of the account section as the user centre and
// row 1 as the profile editor.
constexpr Row kAccountRows[] = {{"user_center", "个人中心"}, {"setting", "修改个人信息"}};
constexpr Row kOtherRows[] = {{"like+x", "给个赞吧!"}};

}  // namespace

WSettingViewController::~WSettingViewController() {
    // Only a registered observer is removed, since view_did_load may never have run.
    if (profile_observer_)
        lx::NotificationCenter::default_center().remove_observer(*profile_observer_);
}

void WSettingViewController::view_did_load() {
    WBaseViewController::view_did_load();
    has_login_ = false;
    setupNavBarView("设置");
    setupLeftBtn();
    // A profile change may land after this screen has appeared again (an avatar's upload).
    std::weak_ptr<WSettingViewController> weak =
        std::static_pointer_cast<WSettingViewController>(shared_from_this());
    profile_observer_ = lx::NotificationCenter::default_center().add_observer(
        KXComProfileSettingController::updateSuccessNotification, [weak](const lx::Notification&) {
            auto self = weak.lock();
            // The sub_view_ check skips a notice that arrives before the first appearance;
            // view_did_appear builds the screen then anyway.
            if (self && self->sub_view_)
                self->redraw_view();
        });
}

void WSettingViewController::view_did_appear(bool animated) {
    WBaseViewController::view_did_appear(animated);
    redraw_view();
}

void WSettingViewController::redraw_view() {
    // The old container leaves the view with everything in it, so repeated redraws do not stack
    // copies.
    if (sub_view_)
        sub_view_->remove_from_superview();
    // E.g. with kWScreenH 667 the container is 617 high, the table 617 − 138 − 50 = 429 high, and
    // the logout button sits at y 567.
    const double content_height = kWScreenH - kContentTop;
    sub_view_ = lx::View::make<lx::View>(lx::Rect(0, kContentTop, kWScreenW, content_height));
    sub_view_->set_clips_to_bounds(true);
    sub_view_->set_background_color(lx::Color::clear());
    view()->add_subview(sub_view_);

    add_account_views(content_height);

    table_ = lx::View::make<lx::TableView>(
        lx::Rect(0, kTableTop, kWScreenW, content_height - kTableTop - kLogoutRoom));
    // shared_from_this requires the controller to be owned by a std::shared_ptr; the table gets
    // this same object as both data source and delegate.
    auto self = std::static_pointer_cast<WSettingViewController>(shared_from_this());
    table_->set_data_source(std::static_pointer_cast<lx::TableViewDataSource>(self));
    table_->set_delegate(std::static_pointer_cast<lx::TableViewDelegate>(self));
    sub_view_->add_subview(table_);
}

void WSettingViewController::add_account_views(double content_height) {
    avatar_ = lx::View::make<CommunityRemoteImageView>(
        lx::Rect((kWScreenW - kAvatarSize) / 2, 0, kAvatarSize, kAvatarSize));
    // Half the side as radius makes the clipped avatar a circle.
    avatar_->set_corner_radius(kAvatarSize / 2);
    avatar_->set_clips_to_bounds(true);
    sub_view_->add_subview(avatar_);

    name_label_ = lx::View::make<lx::Label>(lx::Rect(0, 110, kWScreenW, 18));
    name_label_->set_font(lx::Font::system(15));
    name_label_->set_text_color(accent_color());
    name_label_->set_text_alignment(lx::TextAlignment::Center);
    sub_view_->add_subview(name_label_);

    const auto& user = CommunitySession::shareInstance().loginUser();
    // has_login_ is read again on each redraw, so a login or logout made elsewhere shows the next
    // time the screen appears.
    has_login_ = user != nullptr;
    if (user) {
        // Any non-zero gender takes the "male" placeholder until the remote icon loads.
        avatar_->setPlaceholderImage(KXComResources::image(user->gender != 0 ? "male" : "female"));
        avatar_->setImageURL(user->icon_url.small_url_string);
        name_label_->set_text(user->name);
        auto logout = lx::View::make<lx::Button>(
            lx::Rect(20, content_height - kLogoutRoom, kWScreenW - 40, 30));
        logout->set_title(logoutTitle);
        logout->set_title_color(lx::Color::white());
        logout->set_title_color(lx::Color::white(), lx::ControlStateSelected);
        logout->set_corner_radius(3);
        logout->set_clips_to_bounds(true);
        logout->set_background_image(WComFunc::createImageWithColor(accent_color()));
        logout->add_action(lx::ControlEventTouchUpInside,
                           KXComWeakAction(*this, &WSettingViewController::action_logout));
        sub_view_->add_subview(logout);
        return;
    }
    avatar_->setPlaceholderImage(KXComResources::image("male"));
    avatar_->setImageURL("");
    // The login button covers the whole avatar, and the avatar is made to take touches so a tap
    // reaches the button.
    auto login = lx::View::make<lx::Button>(lx::Rect(0, 0, kAvatarSize, kAvatarSize));
    login->set_title(loginTitle);
    login->set_title_color(lx::Color::red());
    login->set_background_color(lx::Color::clear());
    login->add_action(lx::ControlEventTouchUpInside,
                      KXComWeakAction(*this, &WSettingViewController::action_login));
    avatar_->set_user_interaction_enabled(true);
    avatar_->add_subview(login);
    // A login the client store could not give back is not shown as none.
    const auto unavailable = KXComLoginManager::storeUnavailableError();
    const auto reason = unavailable ? KXComShowToast::textForError(*unavailable) : std::nullopt;
    // When there is no stored-login error, or no text for it, the label shows the not-logged-in
    // text.
    name_label_->set_text(reason.value_or("尚未登录"));
}

void WSettingViewController::action_logout() {
    KXComLoginManager::userLogout();
    // Other screens learn of the logout through this notice; this screen redraws itself directly.
    lx::NotificationCenter::default_center().post(KXComLoginManager::logoutSucceedNotification);
    redraw_view();
}

void WSettingViewController::action_login() {
    // The completion holds only a weak pointer, so a pending login does not keep the screen alive,
    // and it redraws only on success.
    std::weak_ptr<lx::ViewController> weak = shared_from_this();
    KXComLoginManager::performLogin_completion(
        shared_from_this(),
        [weak](const std::shared_ptr<CommunityUser>&, const std::optional<lx::Error>& error) {
            auto self = std::static_pointer_cast<WSettingViewController>(weak.lock());
            if (self && !error)
                self->redraw_view();
        });
}

int WSettingViewController::number_of_rows_in_section(lx::TableView&, int section) {
    if (section == 0)
        return static_cast<int>(std::size(kAccountRows));
    if (section == 1)
        return static_cast<int>(std::size(kOtherRows));
    return 0;
}

std::optional<std::string> WSettingViewController::title_for_header_in_section(lx::TableView&,
                                                                               int section) {
    if (section == 0)
        return "设置";
    if (section == 1)
        return "其它";
    return "";
}

std::shared_ptr<lx::TableViewCell> WSettingViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = table.dequeue_reusable_cell(kCellIdentifier);
    // A cell is made only when the table has none to reuse under "cell".
    if (!cell)
        cell = lx::View::make<lx::TableViewCell>(lx::TableViewCellStyle::Default, kCellIdentifier);
    cell->set_selection_style(lx::TableViewCellSelectionStyle::None);
    // Section 1 has a single row, so its cells always show kOtherRows[0].
    const Row& row = index_path.section == 0 ? kAccountRows[index_path.row] : kOtherRows[0];
    cell->image_view()->set_image(KXComResources::image(row.icon));
    cell->text_label()->set_text(row.text);
    return cell;
}

void WSettingViewController::did_select_row_at(lx::TableView&, const lx::IndexPath& index_path) {
    // The rating row works whether logged in or not; a tap on an account row while logged out
    // starts the login instead.
    if (index_path.section == 1) {
        open_store_page();
        return;
    }
    if (!has_login_) {
        action_login();
        return;
    }
    if (index_path.row == 0)
        open_user_center();
    else if (index_path.row == 1)
        open_profile_editor();
}

void WSettingViewController::open_store_page() {
    auto address = lx::ServiceAddress::from_setting(kStoreSetting);
    // An unset store address shows a notice for two seconds and opens nothing.
    if (!address) {
        lx::ProgressHUD::showInfo_duration(kStoreNotSetText, kStoreNotSetSeconds);
        return;
    }
    if (auto application = lx::Application::shared())
        application->open_url(*address);
}

void WSettingViewController::open_user_center() {
    const auto& me = CommunitySession::shareInstance().loginUser();
    // Without a login user the tap does nothing.
    if (!me)
        return;
    present(lx::ViewController::make<KXComNavigationController>(
                lx::ViewController::make<KXComUserCenterViewController>(me)),
            true);
}

void WSettingViewController::open_profile_editor() {
    present(lx::ViewController::make<KXComNavigationController>(
                lx::ViewController::make<KXComProfileSettingController>()),
            true);
}
