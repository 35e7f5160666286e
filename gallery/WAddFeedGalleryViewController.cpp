/*
 * A table screen that opens the post composers and two topic post lists. Row 0 is a guest-login
 * row, and each later row opens one entry of `entries_`. `view_did_load` registers the community
 * app key and secret, loads the hero, item and rune data, then builds the table with this
 * controller as its data source and delegate. Selecting an entry either pushes its screen straight
 * away or, when the entry is gated, pushes it only from the `WFeedLoginGate::pass` callback.
 * `login_guest` sends a login request and reloads the table, so row 0 reflects the new state.
 */
#include "gallery/WAddFeedGalleryViewController.h"

#include "appfeeds/WAddFeedItemViewController.h"
#include "appfeeds/WAddFeedPlayTeamViewController.h"
#include "appfeeds/WAddFeedSkillViewController.h"
#include "appfeeds/WAddFeedTeamViewController.h"
#include "appfeeds/WComFeedViewController.h"
#include "appfeeds/WFeedLoginGate.h"
#include "community/feeds/KXCommunity.h"
#include "community/foundation/KXComLoginManager.h"
#include "gamedata/WHeroDataMng.h"
#include "gamedata/WItemDataMng.h"
#include "gamedata/WRuneDataMng.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/widgets/ProgressHUD.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityUserAccount.h"
#include "services/community/CommunityWriteRequests.h"

namespace {

// Builds a composer of the given type and gives it the hero record that `get_hero` returns for the
// key.
template <class Composer>
std::shared_ptr<Composer> composer_for(const char* hero_key) {
    auto composer = lx::ViewController::make<Composer>();
    composer->set_dic_hero(WHeroDataMng::shareInstance().get_hero(hero_key));
    return composer;
}

// The list request gets the topic id plus the fixed arguments 10, 0 and true, unchanged for both
// topics.
std::shared_ptr<lx::ViewController> topic_posts(const char* title, const char* topic_id) {
    auto screen = lx::ViewController::make<WComFeedViewController>();
    screen->set_title_pre(title);
    screen->set_request(std::make_shared<TopicFeedsListRequest>(topic_id, 10, 0, true));
    return screen;
}

// Types 0, 1 and 2 are used by the three lineup entries below, in that order.
std::shared_ptr<lx::ViewController> lineup(int type) {
    auto composer = lx::ViewController::make<WAddFeedTeamViewController>();
    composer->set_team_type(type);
    return composer;
}

}  // namespace

// Row r of the table shows `entries_[r - 1]`, so this order is the row order. Only the two
// post-list entries pass false and open without the login gate; every other entry keeps the
// default `gated = true`.
WAddFeedGalleryViewController::WAddFeedGalleryViewController()
    : entries_{
          {"后羿出装", [] { return composer_for<WAddFeedItemViewController>("houyi"); }},
          {"李白连招", [] { return composer_for<WAddFeedSkillViewController>("libai"); }},
          {"5v5阵容", [] { return lineup(0); }},
          {"单条之王", [] { return lineup(1); }},
          {"3v3阵容", [] { return lineup(2); }},
          {"一起开黑吧", [] { return lx::ViewController::make<WAddFeedPlayTeamViewController>(); }},
          {"帖子：出装分享",
           [] { return topic_posts("出装分享", WAddFeedItemViewController::kTopicId); }, false},
          {"帖子：一起开黑",
           [] { return topic_posts("一起开黑", WAddFeedPlayTeamViewController::kTopicId); }, false},
      } {
    set_title(kTitle);
}

void WAddFeedGalleryViewController::view_did_load() {
    view()->set_background_color(lx::Color::white());
    auto& settings = lx::Settings::shared();
    // Both values are read from settings here, before any screen this page opens can send a
    // request.
    KXCommunity::setAppKey_withAppSecret(settings.string("analytics_phone_app_key"),
                                         settings.string("community_app_secret"));
    // Composers name heroes and items from the game data.
    WHeroDataMng::shareInstance().initPara();
    WItemDataMng::shareInstance().initPara();
    WRuneDataMng::shareInstance().initPara();
    table_ = lx::View::make<lx::TableView>(view()->bounds());
    table_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth | lx::AutoresizingFlexibleHeight);
    // `shared_from_this` needs the controller to be owned by a `shared_ptr` already. The table
    // gets weak references, so it does not keep its controller alive.
    auto self = std::static_pointer_cast<WAddFeedGalleryViewController>(shared_from_this());
    table_->set_data_source(std::weak_ptr<lx::TableViewDataSource>(self));
    table_->set_delegate(std::weak_ptr<lx::TableViewDelegate>(self));
    view()->add_subview(table_);
}

int WAddFeedGalleryViewController::number_of_rows_in_section(lx::TableView&, int) {
    // One row more than there are entries, for the login row: 8 entries give 9 rows.
    return static_cast<int>(entries_.size()) + 1;
}

std::shared_ptr<lx::TableViewCell> WAddFeedGalleryViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    static const std::string kIdentifier = "entry";
    auto cell = table.dequeue_reusable_cell(kIdentifier);
    if (!cell) {
        cell = lx::View::make<lx::TableViewCell>(lx::TableViewCellStyle::Default, kIdentifier);
        cell->set_accessory_type(lx::TableViewCellAccessoryType::DisclosureIndicator);
    }
    // The login row's text follows `isLogin()` each time the row is drawn, which is why
    // `login_guest` reloads the table.
    if (index_path.row == 0) {
        cell->text_label()->set_text(KXComLoginManager::isLogin() ? "已登录" : kGuestLogin);
        return cell;
    }
    cell->text_label()->set_text(entries_[static_cast<size_t>(index_path.row - 1)].title);
    return cell;
}

void WAddFeedGalleryViewController::did_select_row_at(lx::TableView& table,
                                                      const lx::IndexPath& index_path) {
    table.deselect_row_at(index_path, true);
    if (index_path.row == 0) {
        login_guest();
        return;
    }
    // Row 1 maps to `entries_[0]`; for example, row 3 maps to `entries_[2]`, the `lineup(0)`
    // composer.
    const Entry& entry = entries_[static_cast<size_t>(index_path.row - 1)];
    std::weak_ptr<lx::NavigationController> navigation = navigation_controller();
    if (!entry.gated) {
        navigation_controller()->push(entry.make(), true);
        return;
    }
    // The callback captures a weak navigation controller and a copy of `make`, not the entry. If
    // the navigation controller is gone when the gate passes, nothing is pushed.
    WFeedLoginGate::pass(shared_from_this(), [navigation, make = entry.make] {
        if (auto nav = navigation.lock())
            nav->push(make(), true);
    });
}

void WAddFeedGalleryViewController::login_guest() {
    // An existing session sends no request.
    if (KXComLoginManager::isLogin())
        return;
    CommunityUserAccount account;
    account.name = "游客";
    std::weak_ptr<WAddFeedGalleryViewController> weak =
        std::static_pointer_cast<WAddFeedGalleryViewController>(shared_from_this());
    CommunityWriteRequests::login(
        account, [weak](std::shared_ptr<CommunityUser>, std::optional<lx::Error> error) {
            // On failure an info HUD is shown. In both cases the table is reloaded only if the
            // page still exists.
            if (error)
                lx::ProgressHUD::showInfo_duration("登录失败", 2);
            if (auto self = weak.lock())
                self->table_->reload_data();
        });
}
