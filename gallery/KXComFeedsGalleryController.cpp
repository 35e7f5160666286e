/*
 * Shows the newest community posts in a table under a one-line status label, and reports each tap
 * in that label. view_did_load builds the label and table, makes this controller the table's data
 * source and delegate, then calls load. load sets the community keys from settings, prepares hero,
 * item and rune data, and asks for the first page of posts. If the page still exists when the
 * reply arrives, each live post becomes a style sized to the table's width. Row count, cells and
 * heights all read styles_, so it is filled before reload_data.
 */
#include "gallery/KXComFeedsGalleryController.h"

#include "community/feeds/KXComFeedsTableViewCell.h"
#include "community/feeds/KXCommunity.h"
#include "gamedata/WHeroDataMng.h"
#include "gamedata/WItemDataMng.h"
#include "gamedata/WRuneDataMng.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunityListRequests.h"

namespace {

// Number of posts the single request asks for; only the first page is ever fetched.
constexpr int kPageSize = 30;
// Height of the status line; the table starts below it and is that much shorter than the view.
constexpr double kStatusHeight = 24;

}  // namespace

KXComFeedsGalleryController::KXComFeedsGalleryController() {
    set_title("社区动态");
}

void KXComFeedsGalleryController::view_did_load() {
    view()->set_background_color(lx::Color::white(1));
    lx::Rect bounds = view()->bounds();
    status_ = lx::View::make<lx::Label>(lx::Rect(10, 0, bounds.width() - 20, kStatusHeight));
    status_->set_font(lx::Font::system(12));
    status_->set_text_color(lx::Color::gray());
    status_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    view()->add_subview(status_);
    table_ = lx::View::make<lx::TableView>(
        lx::Rect(0, kStatusHeight, bounds.width(), bounds.height() - kStatusHeight));
    table_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth | lx::AutoresizingFlexibleHeight);
    table_->set_background_color(lx::Color::rgb255(0xF5, 0xF6, 0xFA));
    // The table gets only weak references, so it does not keep this controller alive.
    // shared_from_this needs the controller to be owned by a shared_ptr already.
    auto self = std::static_pointer_cast<KXComFeedsGalleryController>(shared_from_this());
    table_->set_data_source(std::weak_ptr<lx::TableViewDataSource>(self));
    table_->set_delegate(std::weak_ptr<lx::TableViewDelegate>(self));
    view()->add_subview(table_);
    set_status("正在加载…");
    load();
}

void KXComFeedsGalleryController::load() {
    auto& settings = lx::Settings::shared();
    KXCommunity::setAppKey_withAppSecret(settings.string("analytics_phone_app_key"),
                                         settings.string("community_app_secret"));
    // Cards price items and name heroes from the game data.
    WHeroDataMng::shareInstance().initPara();
    WItemDataMng::shareInstance().initPara();
    WRuneDataMng::shareInstance().initPara();
    // Stored in request_ so the request lives as long as the page while its fetch is pending.
    request_ = std::make_shared<NewFeedsListRequest>(kPageSize);
    // The callback captures a weak pointer. If the page is gone when the reply arrives, lock fails
    // and nothing is touched.
    std::weak_ptr<KXComFeedsGalleryController> weak =
        std::static_pointer_cast<KXComFeedsGalleryController>(shared_from_this());
    request_->fetchFirstPage(
        [weak](std::optional<CommunityItems> items, bool, std::optional<lx::Error> error) {
            auto self = weak.lock();
            if (!self)
                return;
            // On error, rows from an earlier reply stay as they were; only the status text
            // changes.
            if (error) {
                self->set_status("加载失败：" + error->message);
                return;
            }
            self->styles_.clear();
            // Styles are measured against the table's current width, so each row's height is fixed
            // for that width until the next load.
            double width = self->table_->bounds().width();
            // A reply with no items counts as an empty page: the rows are cleared and the status
            // reads "0 条动态".
            for (const auto& item : items.value_or(CommunityItems())) {
                auto feed = std::dynamic_pointer_cast<CommunityFeed>(item);
                // Only items that are feeds with a status below DeletedByAuthor become rows. Other
                // item kinds, and posts at or past that status, are dropped, so the count shown
                // can be lower than the 30 asked for.
                if (feed && feed->status < CommunityFeed::DeletedByAuthor)
                    self->styles_.push_back(
                        KXComFeedStyle::feedStyleWithFeed_viewWidth(feed, float(width)));
            }
            self->set_status(std::to_string(self->styles_.size()) + " 条动态");
            self->table_->reload_data();
        });
}

void KXComFeedsGalleryController::set_status(std::string text) {
    // A copy of the text is kept so status() can report what the label shows.
    status_text_ = std::move(text);
    status_->set_text(status_text_);
}

// The section argument is ignored; every section asked about gets one row per style.
int KXComFeedsGalleryController::number_of_rows_in_section(lx::TableView&, int) {
    return int(styles_.size());
}

std::shared_ptr<lx::TableViewCell> KXComFeedsGalleryController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = KXComFeedsTableViewCell::dequeue(table);
    auto self = std::static_pointer_cast<KXComFeedsGalleryController>(shared_from_this());
    // Taps in the cell come back to this controller through the weak delegate and land in the
    // customObj_ handlers below.
    cell->delegate = std::weak_ptr<KXComClickActionDelegate>(self);
    cell->parent_vc = std::weak_ptr<lx::ViewController>(self);
    // This 5-point top edge matches the 5 points added to each row in height_for_row_at.
    cell->cellBgViewTopEdge = 5;
    cell->reloadFeedWithfeedStyle_tableView_cellForRowAtIndexPath(
        styles_[std::size_t(index_path.row)], table.bounds().width(), index_path);
    return cell;
}

std::optional<double> KXComFeedsGalleryController::height_for_row_at(
    lx::TableView&,
    const lx::IndexPath& index_path) {
    // A row's height is the style's measured height plus the 5-point gap; for example, a style of
    // 180 points gives a 185-point row.
    return styles_[std::size_t(index_path.row)]->totalHeight() + 5;
}

void KXComFeedsGalleryController::customObj_clickOnUser(
    lx::View&,
    const std::shared_ptr<CommunityUser>& user) {
    // Each tap handler only writes what was tapped into the status line. A null pointer gives an
    // empty name after the prefix.
    set_status("用户：" + (user ? user->name : std::string()));
}

void KXComFeedsGalleryController::customObj_clickOnTopic(
    lx::View&,
    const std::shared_ptr<CommunityTopic>& topic) {
    set_status("话题：" + (topic ? topic->name : std::string()));
}

void KXComFeedsGalleryController::customObj_clickOnFeedText(
    lx::View&,
    const std::shared_ptr<CommunityFeed>& feed) {
    set_status("动态：" + (feed ? feed->feedID : std::string()));
}

void KXComFeedsGalleryController::customObj_clickOnURL(lx::View&, const std::string& url) {
    set_status("链接：" + url);
}

void KXComFeedsGalleryController::customObj_clickOnOriginFeedText(
    lx::View&,
    const std::shared_ptr<CommunityFeed>& feed) {
    set_status("原动态：" + (feed ? feed->feedID : std::string()));
}

void KXComFeedsGalleryController::customObj_clickOnLocationText(
    lx::View&,
    const std::shared_ptr<CommunityFeed>& feed) {
    // The location is looked up only when there is a feed. A feed without a location shows just
    // the prefix.
    auto place = feed ? feed->locationModel() : nullptr;
    set_status("地点：" + (place ? place->name : std::string()));
}

bool KXComFeedsGalleryController::customObj_click_item_key(lx::View&,
                                                           WImageButton&,
                                                           const std::optional<std::string>& key) {
    // A missing key shows only the prefix.
    set_status("装备：" + key.value_or(""));
    return true;
}

bool KXComFeedsGalleryController::customObj_click_rune_key(lx::View&,
                                                           WImageButton&,
                                                           const std::optional<std::string>& key) {
    set_status("铭文：" + key.value_or(""));
    return true;
}
