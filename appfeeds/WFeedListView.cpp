/*
 * Shows the posts of one CommunityListRequest in a WHFTableView and acts on taps in them.
 * setup_request builds the table and status label from the view's size and starts the first load.
 * Every load is numbered from load_; take_page drops answers older than the latest refresh, turns
 * feeds into styled rows, pinned posts first within each page, and redraws. Taps on users, topics,
 * links, places, forwards, comments and likes open community screens in a new navigation
 * controller, several only after WFeedLoginGate passes. Page-view analytics run from construction
 * to destruction.
 */
#include "appfeeds/WFeedListView.h"

#include <algorithm>

#include "appfeeds/WFeedLoginGate.h"
#include "community/editors/KXComEditViewController.h"
#include "community/feeds/KXComFeedDetailViewController.h"
#include "community/feeds/KXComFeedStyle.h"
#include "community/feeds/KXComFeedsTableViewCell.h"
#include "community/feeds/KXComNearbyFeedViewController.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXComWebViewController.h"
#include "community/users/KXComProfileSettingController.h"
#include "community/users/KXComTopicFeedViewController.h"
#include "community/users/KXComUserCenterViewController.h"
#include "datascreens/WDetailOpening.h"
#include "gamedata/WHeroDataMng.h"
#include "gamedata/WItemDataMng.h"
#include "gamedata/WRuneDataMng.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "platform/widgets/ProgressHUD.h"
#include "services/AnalyticsService.h"
#include "services/community/CommunityFeed.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityRemoteImageView.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityWriteRequests.h"
#include "toolkit/WHFTableView.h"
#include "toolkit/WListStatusLabel.h"

namespace {

// While more may come, the table is told of more rows than it holds.
constexpr std::int64_t kMoreRows = 100;

// Sorts each page's pinned posts first and marks where new posts go in.
bool is_pinned(const WFeedListView::Row& row) {
    return row.feed->is_top;
}

}  // namespace

WFeedListView::WFeedListView(lx::Rect frame) : lx::View(frame) {
    set_background_color(lx::Color::white());
    // Matched by end_page in the destructor.
    AnalyticsService::shared().begin_page(kPageView);
}

WFeedListView::~WFeedListView() {
    AnalyticsService::shared().end_page(kPageView);
    // Closes the HUD only if the latest load still holds it.
    dismiss_hud(load_);
    // Removed so the center holds no observer for a destroyed list.
    if (profile_observer_)
        lx::NotificationCenter::default_center().remove_observer(*profile_observer_);
}

void WFeedListView::setup_request(const std::shared_ptr<lx::ViewController>& host,
                                  std::shared_ptr<CommunityListRequest> request) {
    // Locked at each use, so opening screens stops once the host is gone.
    parent_vc_ = host;
    request_ = std::move(request);
    // Host and request must be in place first, as setup_view fetches at once.
    setup_view();
}

void WFeedListView::reset_req(std::shared_ptr<CommunityListRequest> request) {
    // Before setup the table is null and the request is only stored; afterwards the list reloads
    // from page 1.
    request_ = std::move(request);
    if (table_)
        refreshData(*table_);
}

void WFeedListView::setup_view() {
    // Sized from the bounds at this moment; only its height follows later changes.
    table_ = lx::View::make<WHFTableView>(lx::Rect(0, 0, bounds().width(), bounds().height()));
    auto self = std::static_pointer_cast<WFeedListView>(shared_from_this());
    // Every hook is weak, so the table does not own the list.
    table_->setParaWithDelegate(std::weak_ptr<WHFTableViewDelegate>(self));
    table_->set_background_color(lx::Color::clear());
    table_->set_data_source(std::weak_ptr<lx::TableViewDataSource>(self));
    table_->set_delegate(std::weak_ptr<lx::TableViewDelegate>(self));
    table_->set_autoresizing_mask(lx::AutoresizingFlexibleHeight);
    table_->set_separator_style(lx::TableViewCellSeparatorStyle::SingleLine);
    add_subview(table_);
    label_status_ = lx::View::make<WListStatusLabel>(WListStatusLabel::frame_in(*this));
    add_subview(label_status_);
    auto weak = weak_self();
    // A profile update redraws every cell; the closure holds the list weakly.
    profile_observer_ = lx::NotificationCenter::default_center().add_observer(
        KXComProfileSettingController::updateSuccessNotification, [weak](const lx::Notification&) {
            if (auto list = weak.lock())
                list->table_->reload_data();
        });
    // The first load.
    refreshData(*table_);
}

void WFeedListView::will_display_cell(lx::TableView&,
                                      lx::TableViewCell& cell,
                                      const lx::IndexPath&) {
    // Every cell shares one failure record, which refreshData clears so failed pictures are asked
    // again.
    CommunityRemoteImageView::shareFailures(cell, picture_failures_);
}

void WFeedListView::refreshData(WHFTableView& table) {
    // Set for any table passed in, but only this list's table reloads.
    table.o_hasMore = true;
    table.o_isLoading = false;
    table.o_isRefreshing = true;
    if (&table != table_.get())
        return;
    // The player asks for the list anew: its pictures that failed are asked again too.
    picture_failures_->clear();
    rows_.clear();
    // The next fetch then asks for the first page.
    received_ = false;
    // The next load's number: loads 1..3 out, a refresh sets 4, and a late answer for load 3 is
    // dropped.
    refresh_load_ = load_ + 1;
    label_status_->set_hidden(true);
    // Redrawn empty so old rows vanish before the answer.
    table_->reload_data();
    getRecordDataFromSrv_page_size(1, kPageSize);
}

void WFeedListView::loadMoreData(WHFTableView& table) {
    // The request goes on from its own place; with no page received yet that is the first page
    // again.
    if (&table == table_.get())
        getRecordDataFromSrv_page_size(0, kPageSize);
}

// 20 rows with more to come reports 120, otherwise 20.
std::int64_t WFeedListView::getTotalRows(const nlohmann::json*) {
    const auto count = static_cast<std::int64_t>(rows_.size());
    return has_more_data_ ? count + kMoreRows : count;
}

void WFeedListView::getRecordDataFromSrv_page_size(int, int) {
    // The request keeps its own place; the numbers are the caller's only.
    if (!table_ || !request_)
        return;
    // With no more to fetch the load flag is cleared and nothing is asked.
    if (!table_->o_hasMore) {
        table_->o_isLoading = false;
        return;
    }
    // Each call numbers its load, so take_page and the HUD timer can tell which one answered.
    const std::uint64_t load = ++load_;
    // One HUD a load: its timer closes it only while no later load has taken it over.
    hud_load_ = load;
    lx::ProgressHUD::show(kLoading, lx::ProgressHUDMask::Black);
    auto weak = weak_self();
    // Closes the HUD if no answer arrives in time.
    lx::after(kHudSeconds, lx::DispatchQueue::main(), [weak, load] {
        if (auto self = weak.lock())
            self->dismiss_hud(load);
    });
    // Decided here, on the main thread, where the rows change.
    auto answer = [weak, load](std::optional<CommunityItems> items, bool has_next,
                               std::optional<lx::Error> error) {
        auto self = weak.lock();
        if (!self)
            return;
        std::optional<std::vector<std::shared_ptr<CommunityFeed>>> feeds;
        if (items) {
            feeds.emplace();
            for (const auto& item : *items) {
                if (auto feed = std::dynamic_pointer_cast<CommunityFeed>(item))
                    feeds->push_back(std::move(feed));
            }
        }
        self->take_page(load, std::move(feeds), has_next, error);
    };
    // received_ chooses next page or first page.
    if (received_)
        request_->fetchNextPage(answer);
    else
        request_->fetchFirstPage(answer);
}

void WFeedListView::take_page(std::uint64_t load,
                              std::optional<std::vector<std::shared_ptr<CommunityFeed>>> feeds,
                              bool has_next,
                              const std::optional<lx::Error>& error) {
    // Answers from before the latest refresh are dropped.
    if (load < refresh_load_)
        return;
    dismiss_hud(load);
    // Taken even with an error.
    has_more_data_ = has_next;
    if (error)
        KXComShowToast::showFetchResultTipWithError(error);
    // An empty or failed page leaves rows and received_ as they were.
    if (feeds && !feeds->empty()) {
        received_ = true;
        std::vector<Row> page;
        for (const auto& feed : *feeds) {
            // Null and removed posts get no style and no row.
            if (auto style = style_for(feed))
                page.push_back({feed, std::move(style)});
        }
        // Stable, so order holds: [a, P, b] becomes [P, a, b]; page 2's pinned posts stay after
        // page 1's rows.
        std::stable_partition(page.begin(), page.end(), is_pinned);
        rows_.insert(rows_.end(), std::make_move_iterator(page.begin()),
                     std::make_move_iterator(page.end()));
    }
    // Every answer ends the load, so a later pull-up can start another.
    table_->o_isLoading = false;
    // Told the row count so the table can judge whether more may come.
    table_->setHasMore_retData(static_cast<std::int64_t>(rows_.size()), nullptr);
    table_->reload_data();
    show_status(error);
}

void WFeedListView::show_status(const std::optional<lx::Error>& error) {
    // Any row hides the status text.
    if (!rows_.empty()) {
        label_status_->set_hidden(true);
        return;
    }
    // An error's text, else kNothingText, also when the error has no text.
    const auto reason = error ? KXComShowToast::textForError(*error) : std::nullopt;
    label_status_->show_text(reason.value_or(kNothingText));
}

std::shared_ptr<KXComFeedStyle> WFeedListView::style_for(
    const std::shared_ptr<CommunityFeed>& feed) const {
    // Statuses at or past DeletedByAuthor in the enum's order count as removed.
    if (!feed || feed->status >= CommunityFeed::DeletedByAuthor)
        return nullptr;
    // Measured once, at the table's width now.
    return KXComFeedStyle::feedStyleWithFeed_viewWidth(feed, float(table_->bounds().width()));
}

void WFeedListView::dismiss_hud(std::uint64_t load) {
    // Only the load that owns the HUD closes it: load 5's timer firing after load 6 started leaves
    // 6's HUD up.
    if (hud_load_ != load)
        return;
    hud_load_.reset();
    lx::ProgressHUD::dismiss();
}

int WFeedListView::number_of_rows_in_section(lx::TableView&, int) {
    // The real rows, not getTotalRows' padded count.
    return static_cast<int>(rows_.size());
}

std::shared_ptr<lx::TableViewCell> WFeedListView::cell_for_row_at(lx::TableView& table,
                                                                  const lx::IndexPath& index_path) {
    auto cell = KXComFeedsTableViewCell::dequeue(table);
    cell->set_selection_style(lx::TableViewCellSelectionStyle::None);
    cell->delegate = std::static_pointer_cast<WFeedListView>(shared_from_this());
    cell->parent_vc = parent_vc_;
    // at() throws std::out_of_range if the table asks past the rows.
    cell->reloadFeedWithfeedStyle_tableView_cellForRowAtIndexPath(
        rows_.at(static_cast<size_t>(index_path.row)).style, table.bounds().width(), index_path);
    return cell;
}

std::optional<double> WFeedListView::height_for_row_at(lx::TableView&,
                                                       const lx::IndexPath& index_path) {
    // The height the style measured when the row was made.
    return rows_.at(static_cast<size_t>(index_path.row)).style->totalHeight();
}

void WFeedListView::scroll_view_did_scroll(lx::ScrollView& scroll_view) {
    // Only a WHFTableView gets the scroll handed on; other scroll views are ignored.
    if (auto* table = dynamic_cast<WHFTableView*>(&scroll_view))
        table->scrollViewDidScroll(scroll_view);
}

void WFeedListView::scroll_view_did_end_dragging(lx::ScrollView& scroll_view, bool decelerate) {
    if (auto* table = dynamic_cast<WHFTableView*>(&scroll_view))
        table->scrollViewDidEndDragging_willDecelerate(scroll_view, decelerate);
}

void WFeedListView::insertFeedStyleToDataArrayWithFeed(const std::shared_ptr<CommunityFeed>& feed) {
    // Already listed means the same pointer or the same feedID.
    const bool listed = std::any_of(rows_.begin(), rows_.end(), [&](const Row& row) {
        return row.feed == feed || (feed && row.feed->feedID == feed->feedID);
    });
    // Goes right after the pinned posts: [P, a, b] becomes [P, new, a, b].
    auto first_unpinned = std::find_if_not(rows_.begin(), rows_.end(), is_pinned);
    // A null, listed or styleless post, or a list with no unpinned row, is not inserted; the table
    // redraws anyway.
    if (feed && !listed && first_unpinned != rows_.end()) {
        if (auto style = style_for(feed))
            rows_.insert(first_unpinned, {feed, std::move(style)});
    }
    table_->reload_data();
}

void WFeedListView::deleteFeed(const std::shared_ptr<CommunityFeed>& feed) {
    if (!feed)
        return;
    // Drops every row with that feedID, then shows the status text if none remain.
    std::erase_if(rows_, [&](const Row& row) { return row.feed->feedID == feed->feedID; });
    table_->reload_data();
    show_status(std::nullopt);
}

void WFeedListView::reloadDataWhenFeedOperationFinish(const std::shared_ptr<CommunityFeed>&) {
    table_->reload_data();
}

void WFeedListView::createFeedSucceed(const std::shared_ptr<CommunityFeed>& feed) {
    // Only lists that a new post of this user belongs to take it.
    auto* user_feeds = dynamic_cast<UserFeedsListRequest*>(request_.get());
    // Followed lists, every topic list whatever its topic, and the user's own list take the post.
    const bool belongs =
        dynamic_cast<FollowedFeedsListRequest*>(request_.get()) ||
        dynamic_cast<TopicFeedsListRequest*>(request_.get()) ||
        (user_feeds && user_feeds->fuid == CommunitySession::shareInstance().uid());
    if (belongs)
        insertFeedStyleToDataArrayWithFeed(feed);
}

void WFeedListView::deleteFeedFinish(const std::shared_ptr<CommunityFeed>& feed) {
    deleteFeed(feed);
}

std::weak_ptr<WFeedListView> WFeedListView::weak_self() {
    // Needs the list to be owned by a shared_ptr.
    return std::static_pointer_cast<WFeedListView>(shared_from_this());
}

std::weak_ptr<KXComFeedOperationFinishDelegate> WFeedListView::reporter() {
    // The finish delegate for detail and forward screens, so their new and deleted posts reach
    // this list.
    return std::static_pointer_cast<KXComFeedOperationFinishDelegate>(weak_self().lock());
}

void WFeedListView::after_login(std::function<void(WFeedListView&)> action) {
    // The action runs after the gate passes and only while the list lives.
    WFeedLoginGate::pass(parent_vc_.lock(), [weak = weak_self(), action = std::move(action)] {
        if (auto self = weak.lock())
            action(*self);
    });
}

void WFeedListView::present_in_navigation(const std::shared_ptr<lx::ViewController>& screen) {
    auto host = parent_vc_.lock();
    if (!screen || !host)
        return;
    // The host's navigation controller presents if there is one, else the host, always in a new
    // KXComNavigationController.
    std::shared_ptr<lx::ViewController> presenter = navigation();
    if (!presenter)
        presenter = host;
    presenter->present(lx::ViewController::make<KXComNavigationController>(screen), true);
}

void WFeedListView::open_detail(const std::shared_ptr<CommunityFeed>& feed, int show_type) {
    if (!feed)
        return;
    auto detail = lx::ViewController::make<KXComFeedDetailViewController>(feed, show_type);
    // Deletions in the detail come back to this list.
    detail->feedOperationFinishDelegate = reporter();
    present_in_navigation(detail);
}

void WFeedListView::customObj_clickOnUser(lx::View&, const std::shared_ptr<CommunityUser>& user) {
    if (!user)
        return;
    // A user's page opens only after login.
    after_login([user](WFeedListView& self) {
        self.present_in_navigation(lx::ViewController::make<KXComUserCenterViewController>(user));
    });
}

void WFeedListView::customObj_clickOnTopic(lx::View&,
                                           const std::shared_ptr<CommunityTopic>& topic) {
    // Topics open without login.
    if (topic)
        present_in_navigation(lx::ViewController::make<KXComTopicFeedViewController>(topic));
}

void WFeedListView::customObj_clickOnFeedText(lx::View&,
                                              const std::shared_ptr<CommunityFeed>& feed) {
    open_detail(feed, KXComFeedDetailViewController::kShowTypeFeedText);
}

void WFeedListView::customObj_clickOnOriginFeedText(lx::View&,
                                                    const std::shared_ptr<CommunityFeed>& feed) {
    open_detail(feed, KXComFeedDetailViewController::kShowTypeFeedText);
}

// The link opens as given, with no login.
void WFeedListView::customObj_clickOnURL(lx::View&, const std::string& url) {
    present_in_navigation(KXComWebViewController::forWebAddress(url));
}

void WFeedListView::customObj_clickOnLocationText(lx::View&,
                                                  const std::shared_ptr<CommunityFeed>& feed) {
    // A post without a place opens nothing.
    auto place = KXComNearbyFeedViewController::placeOfFeed(feed);
    if (!place)
        return;
    after_login([place](WFeedListView& self) {
        self.present_in_navigation(lx::ViewController::make<KXComNearbyFeedViewController>(
            place->coordinate, place->name));
    });
}

void WFeedListView::customObj_clickOnForward(lx::View&,
                                             const std::shared_ptr<CommunityFeed>& feed) {
    if (!feed)
        return;
    after_login([feed](WFeedListView& self) {
        auto host = self.parent_vc_.lock();
        if (!host)
            return;
        // The forward editor's new post reaches this list through reporter.
        auto editor = KXComEditViewController::initWithForwardFeed(feed);
        editor->feedOperationFinishDelegate = self.reporter();
        KXComEditViewController::presentFrom(*host, editor);
    });
}

void WFeedListView::customObj_clickOnComment_feed(lx::View&,
                                                  const std::shared_ptr<CommunityComment>&,
                                                  const std::shared_ptr<CommunityFeed>& feed) {
    if (!feed)
        return;
    // Opens the detail in its comment mode, after login.
    after_login([feed](WFeedListView& self) {
        self.open_detail(feed, KXComFeedDetailViewController::kShowTypeCommentButton);
    });
}

void WFeedListView::customObj_clickOnLikeFeed(lx::View& sender,
                                              const std::shared_ptr<CommunityFeed>& feed) {
    if (!feed)
        return;
    // Taken from the post at tap time, before the login, so a like turns into an unlike and back.
    const bool like = !feed->liked;
    // The cell is held weakly; reload_row_of finds where it stands once the answer comes.
    std::weak_ptr<lx::View> cell = sender.shared_from_this();
    after_login([cell, feed, like](WFeedListView& self) {
        CommunityWriteRequests::likeFeed(
            feed, like, [weak = self.weak_self(), cell](std::optional<lx::Error> error) {
                // Shows the answer's error, if any.
                KXComShowToast::showFetchResultTipWithError(error);
                auto list = weak.lock();
                auto sender = cell.lock();
                if (list && sender)
                    list->reload_row_of(*sender);
            });
    });
}

void WFeedListView::reload_row_of(lx::View& sender) {
    auto* cell = dynamic_cast<lx::TableViewCell*>(&sender);
    // Senders that are not table cells redraw nothing.
    if (!cell)
        return;
    auto index_path = table_->index_path_for_cell(*cell);
    // The index must still fall inside the rows, which may have changed meanwhile.
    if (index_path && static_cast<size_t>(index_path->row) < rows_.size())
        table_->reload_rows_at({*index_path});
}

void WFeedListView::customObj_clickOnImageView_complitionBlock(
    lx::View&,
    lx::ImageView&,
    const std::function<void(lx::ViewController&)>& present) {
    auto host = parent_vc_.lock();
    // The block presents from the host, if both still exist.
    if (present && host)
        present(*host);
}

std::shared_ptr<lx::NavigationController> WFeedListView::navigation() const {
    auto host = parent_vc_.lock();
    return host ? host->navigation_controller() : nullptr;
}

bool WFeedListView::customObj_click_hero_key(lx::View&,
                                             WImageButton&,
                                             const std::optional<std::string>& key) {
    // Without a key nothing opens; the tap counts as handled either way.
    if (key)
        WDetailOpening::push_hero_detail(navigation(),
                                         WHeroDataMng::shareInstance().get_hero(*key));
    return true;
}

bool WFeedListView::customObj_click_item_key(lx::View&,
                                             WImageButton&,
                                             const std::optional<std::string>& key) {
    // Unlike heroes, the detail is pushed even without a key, with no item.
    WDetailOpening::push_item_detail(navigation(),
                                     key ? WItemDataMng::shareInstance().get_item(*key) : nullptr);
    return true;
}

bool WFeedListView::customObj_click_rune_key(lx::View&,
                                             WImageButton&,
                                             const std::optional<std::string>& key) {
    // As with items, pushed with no rune when the key is missing.
    WDetailOpening::push_rune_detail(navigation(),
                                     key ? WRuneDataMng::shareInstance().get_rune(*key) : nullptr);
    return true;
}
