/*
 * Drives the community post list by turning fetched posts into laid-out KXComFeedStyle rows,
 * keeping feedStyleList_ and the base's dataArray in step through setRows and syncDataArray, and
 * serving cells and heights from those styles. Cached data, server pages and load-more pages
 * arrive through the base's handle hooks. When a KXComTopFeedTableViewHelper is set, it fetches
 * and merges the pinned posts before the base's own refresh runs. A compose button sits on the
 * navigation controller's view while the list is visible and slides out of sight on downward
 * scrolls. The editor and the detail screen report created or deleted posts back here, where rows
 * are inserted or removed.
 */
#include "community/feeds/KXComFeedTableViewController.h"

#include "community/editors/KXComEditViewController.h"

#include <algorithm>

#include "community/feeds/KXComFeedsTableViewCell.h"
#include "community/feeds/KXComShareCollectionView.h"
#include "community/feeds/KXComTopFeedTableViewHelper.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXComStatusView.h"
#include "community/foundation/KXComTools.h"
#include "community/users/KXComProfileSettingController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunitySession.h"

namespace {

// Gives null for any item that is not a post, so callers skip it.
std::shared_ptr<CommunityFeed> feed_of(const std::shared_ptr<CommunityObject>& item) {
    return std::dynamic_pointer_cast<CommunityFeed>(item);
}

// Gives 0 when there is no key window; the compose button then gets placed near the top.
double key_window_height() {
    auto window = lx::Application::shared()->key_window();
    return window ? window->bounds().height() : 0;
}

}  // namespace

KXComFeedTableViewController::KXComFeedTableViewController(
    std::shared_ptr<CommunityListRequest> request)
    : KXComRequestTableViewController(std::move(request)) {
    // Makes the first appearance show cached posts before the server refresh starts.
    isLoadLoacalData = true;
}

KXComFeedTableViewController::~KXComFeedTableViewController() {
    // The token exists only after view_did_load, so a controller whose view never loaded has
    // nothing to remove.
    if (profileObserver_)
        lx::NotificationCenter::default_center().remove_observer(*profileObserver_);
}

std::shared_ptr<KXComFeedTableViewController> KXComFeedTableViewController::self_ptr() {
    return std::static_pointer_cast<KXComFeedTableViewController>(shared_from_this());
}

void KXComFeedTableViewController::view_did_load() {
    KXComRequestTableViewController::view_did_load();
    tableView()->set_separator_style(lx::TableViewCellSeparatorStyle::None);
    tableView()->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    // The closure holds the controller weakly, so the notification center does not keep a closed
    // list alive.
    std::weak_ptr<KXComFeedTableViewController> weak = self_ptr();
    profileObserver_ = lx::NotificationCenter::default_center().add_observer(
        KXComProfileSettingController::updateSuccessNotification, [weak](const lx::Notification&) {
            if (auto self = weak.lock())
                self->tableView()->reload_data();
        });
}

void KXComFeedTableViewController::view_will_appear(bool animated) {
    // A list with pinned posts starts through its own refresh, so they are fetched too.
    const bool start_here =
        topFeedTableViewHelper && fetchRequest && isAutoStartLoadData && dataArray.empty();
    // Cleared before the base's view_will_appear runs, so the base no longer sees the auto-start
    // flag set, and the load below is the only one started.
    if (start_here)
        isAutoStartLoadData = false;
    KXComRequestTableViewController::view_will_appear(animated);
    if (!start_here)
        return;
    if (!isLoadLoacalData) {
        refreshFeeds({});
        return;
    }
    std::weak_ptr<KXComFeedTableViewController> weak = self_ptr();
    // The refresh runs whatever the cache returned, including an error or no items; the cache only
    // fills the rows in the meantime.
    fetchDataFromCoreData([weak](std::optional<CommunityItems>, std::optional<lx::Error>) {
        if (auto self = weak.lock())
            self->refreshFeeds({});
    });
}

void KXComFeedTableViewController::view_did_appear(bool) {
    if (!isShowEditButton) {
        if (editButton_)
            editButton_->set_hidden(true);
        return;
    }
    // Created once per appearance and added to the navigation view so it floats above the
    // scrolling table; without a navigation controller it is made but never added.
    if (!editButton_) {
        createEditButton();
        if (auto navigation = navigation_controller())
            navigation->view()->add_subview(editButton_);
    }
    editButton_->set_hidden(false);
}

void KXComFeedTableViewController::view_will_disappear(bool) {
    if (editButton_) {
        // Dropped entirely, so the next view_did_appear builds and places a fresh button.
        editButton_->remove_from_superview();
        editButton_ = nullptr;
    }
    if (shareListView_)
        shareListView_->dismiss();
}

// Rows ---------------------------------------------------------------------------------------

KXComFeedTableViewController::Styles
KXComFeedTableViewController::transFormToFeedStylesWithFeedDatas(
    const CommunityItems& feeds) const {
    Styles styles;
    // Styles are measured against the table's current width, or 0 when there is no table yet.
    const auto width = static_cast<float>(tableView() ? tableView()->bounds().width() : 0);
    for (const auto& item : feeds) {
        auto feed = feed_of(item);
        // Posts whose status is DeletedByAuthor or higher never become rows.
        if (!feed || feed->status >= CommunityFeed::DeletedByAuthor)
            continue;
        if (auto style = KXComFeedStyle::feedStyleWithFeed_viewWidth(feed, width))
            styles.push_back(std::move(style));
    }
    return styles;
}

KXComFeedTableViewController::Styles KXComFeedTableViewController::sortFeedWithSourceData(
    const Styles& styles) {
    Styles sorted;
    // A stable two-pass partition: pinned rows (is_topType not 0) come first, and each group keeps
    // its order. For example, types 0,2,0,6 become 2,6,0,0. Styles without a post are dropped.
    for (const auto& style : styles) {
        if (style && style->feed() && style->feed()->is_topType != 0)
            sorted.push_back(style);
    }
    for (const auto& style : styles) {
        if (style && style->feed() && style->feed()->is_topType == 0)
            sorted.push_back(style);
    }
    return sorted;
}

bool KXComFeedTableViewController::checkTopFeedWithFeed(
    const std::shared_ptr<CommunityFeed>& feed) const {
    if (!feed || !showTopMark)
        return false;
    // Topic lists mark types 4 and 6, and every other list marks 2 and 6. So a type-4 post in a
    // user list shows no pin.
    if (std::dynamic_pointer_cast<TopicFeedsListRequest>(fetchRequest))
        return feed->is_topType == 4 || feed->is_topType == 6;
    return feed->is_topType == 2 || feed->is_topType == 6;
}

void KXComFeedTableViewController::setRows(Styles styles) {
    feedStyleList_ = std::move(styles);
    syncDataArray();
    updateNoDataTip();
}

void KXComFeedTableViewController::syncDataArray() {
    dataArray.clear();
    // dataArray is rebuilt from scratch after every change to the rows, so the two lists always
    // hold the same posts in the same order.
    for (const auto& style : feedStyleList_)
        dataArray.push_back(style->feed());
}

void KXComFeedTableViewController::updateNoDataTip() {
    if (noDataTipLabel)
        noDataTipLabel->set_hidden(!feedStyleList_.empty());
}

void KXComFeedTableViewController::reloadRowAtIndex(const lx::IndexPath& index_path) {
    auto table = tableView();
    if (!table)
        return;
    // Only visible rows are reloaded; off-screen rows get fresh cells from the styles when they
    // scroll in.
    for (const auto& visible : table->index_paths_for_visible_rows()) {
        if (visible == index_path) {
            table->reload_rows_at({index_path});
            return;
        }
    }
}

void KXComFeedTableViewController::insertFeedStyleToDataArrayWithFeed(
    const std::shared_ptr<CommunityFeed>& feed) {
    if (!feed)
        return;
    const bool known =
        std::any_of(feedStyleList_.begin(), feedStyleList_.end(), [&](const auto& style) {
            // A post counts as already listed if it is the same object or has the same feedID. A
            // second report of one post therefore adds no row.
            return style->feed() == feed || style->feed()->feedID == feed->feedID;
        });
    if (!known && !awaitsFirstLoad()) {
        const auto width = static_cast<float>(tableView() ? tableView()->bounds().width() : 0);
        if (auto style = KXComFeedStyle::feedStyleWithFeed_viewWidth(feed, width)) {
            // Inserts before the first row whose post is not is_top. With no such row, or with an
            // empty list, this is the end of the list.
            auto below_pinned = std::find_if(feedStyleList_.begin(), feedStyleList_.end(),
                                             [](const auto& row) { return !row->feed()->is_top; });
            feedStyleList_.insert(below_pinned, std::move(style));
            syncDataArray();
            updateNoDataTip();
        }
    }
    // The table reloads even when nothing was inserted.
    if (tableView())
        tableView()->reload_data();
}

void KXComFeedTableViewController::deleteFeedFromList(const std::shared_ptr<CommunityFeed>& feed) {
    if (!feed)
        return;
    // Only the first row with the post's feedID is removed.
    auto row = std::find_if(feedStyleList_.begin(), feedStyleList_.end(), [&](const auto& style) {
        return style->feed()->feedID == feed->feedID;
    });
    if (row != feedStyleList_.end()) {
        feedStyleList_.erase(row);
        syncDataArray();
        updateNoDataTip();
    }
    if (tableView())
        tableView()->reload_data();
}

// Loading ------------------------------------------------------------------------------------

void KXComFeedTableViewController::handleCoreDataDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>& error,
    Finish finish) {
    // Cached rows are sorted pinned-first. On an error or missing items the current rows stay, and
    // finish still runs.
    if (!error && items)
        setRows(sortFeedWithSourceData(transFormToFeedStylesWithFeedDatas(*items)));
    if (finish)
        finish();
}

void KXComFeedTableViewController::handleServerDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>& error,
    Finish finish) {
    // The base has already shown the toast of a failed first page.
    if (!topFeedTableViewHelper) {
        // Without a helper, a page replaces every row as it arrives, unsorted.
        if (!error && items)
            setRows(transFormToFeedStylesWithFeedDatas(*items));
        if (finish)
            finish();
        return;
    }
    auto helper = topFeedTableViewHelper;
    // The helper merges its pinned posts with this page. It gets no finish of its own, because
    // this method calls finish itself.
    helper->handleServerDataWithData_error_dataHandleFinish(items, error, {});
    const auto& merged = helper->tablviewDataArray();
    // A failed page with nothing merged leaves the rows as they are. Otherwise the rows become the
    // merged list, even after an error.
    if (error && merged.empty())
        return;
    setRows(transFormToFeedStylesWithFeedDatas(CommunityItems(merged.begin(), merged.end())));
    if (finish)
        finish();
}

void KXComFeedTableViewController::handleLoadMoreDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>& error,
    Finish finish) {
    // The base has already shown the toast of a failed page.
    if (!error && items && !items->empty()) {
        // Pinned posts are filtered out of later pages because the helper already placed them at
        // the top.
        CommunityItems page = *items;
        if (topFeedTableViewHelper) {
            auto common = topFeedTableViewHelper->filterTopfeedFromCommonFeedArray(page);
            page.assign(common.begin(), common.end());
        }
        auto more = transFormToFeedStylesWithFeedDatas(page);
        // More rows are appended after the existing ones; pinned ordering is not applied to them.
        feedStyleList_.insert(feedStyleList_.end(), more.begin(), more.end());
        syncDataArray();
    } else if (!error) {
        // An empty page without an error means the list has ended.
        KXComShowToast::showNoMore();
    }
    if (finish)
        finish();
}

void KXComFeedTableViewController::refreshData() {
    refreshFeeds({});
}

void KXComFeedTableViewController::refreshFeeds(PageCompletion completion) {
    if (!topFeedTableViewHelper) {
        refreshNewDataFromServer(std::move(completion));
        return;
    }
    std::weak_ptr<KXComFeedTableViewController> weak = self_ptr();
    // The pinned posts are fetched first. The base's own refresh then runs in the callback, so its
    // page reaches handleServerData with the helper's merged list ready.
    topFeedTableViewHelper->refreshNewDataFromServer(
        [weak, completion = std::move(completion)](std::optional<CommunityItems>, bool,
                                                   std::optional<lx::Error> error) mutable {
            auto self = weak.lock();
            if (!self)
                return;
            KXComShowToast::showFetchResultTipWithError(error);
            // Rows are only replaced here once isLoadFinish is set; before that the callback stops
            // without the base refresh.
            if (!self->isLoadFinish)
                return;
            if (!error) {
                const auto& merged = self->topFeedTableViewHelper->tablviewDataArray();
                if (!merged.empty()) {
                    self->setRows(self->transFormToFeedStylesWithFeedDatas(
                        CommunityItems(merged.begin(), merged.end())));
                    self->tableView()->reload_data();
                } else {
                    self->updateNoDataTip();
                }
            }
            // Runs after both success and error, so a failed pinned fetch still refreshes the
            // ordinary posts.
            self->refreshNewDataFromServer(std::move(completion));
        });
}

// Table --------------------------------------------------------------------------------------

int KXComFeedTableViewController::number_of_rows_in_section(lx::TableView&, int) {
    // The empty tip and the load-more footer are updated each time the table counts rows, so both
    // follow every reload.
    const bool rows = !feedStyleList_.empty();
    if (noDataTipLabel)
        noDataTipLabel->set_hidden(rows);
    if (loadMoreStatusView) {
        loadMoreStatusView->set_hidden(!rows);
        if (rows) {
            // Status 3 is used when there is no next page; otherwise the status is 0 in guest mode
            // and 4 when not in guest mode.
            if (!haveNextPage())
                loadMoreStatusView->setLoadStatus(3);
            else
                loadMoreStatusView->setLoadStatus(checkGuestMode() ? 0 : 4);
        }
    }
    return static_cast<int>(feedStyleList_.size());
}

std::shared_ptr<lx::TableViewCell> KXComFeedTableViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = KXComFeedsTableViewCell::dequeue(table);
    cell->cellBgViewTopEdge = feedCellBgViewTopEdge;
    cell->set_selection_style(lx::TableViewCellSelectionStyle::None);
    // The cell reports its taps (user, topic, like, more and so on) back to this controller.
    cell->delegate = std::static_pointer_cast<KXComClickActionDelegate>(self_ptr());
    // The row index is bounds-checked, so a stale index path still gets a cell, just without
    // content.
    if (index_path.row >= 0 && index_path.row < static_cast<int>(feedStyleList_.size())) {
        const auto& style = feedStyleList_[index_path.row];
        cell->reloadFeedWithfeedStyle_tableView_cellForRowAtIndexPath(style, table.bounds().width(),
                                                                      index_path);
        // Pinned posts the list does not mark get their pin image hidden.
        if (!checkTopFeedWithFeed(style->feed()))
            cell->topImage()->set_hidden(true);
    }
    if (!isDisplayDistance)
        cell->locationDistance()->set_hidden(true);
    return cell;
}

std::optional<double> KXComFeedTableViewController::height_for_row_at(
    lx::TableView&,
    const lx::IndexPath& index_path) {
    // An index outside the rows gets height 0 instead of reading past the list.
    if (index_path.row < 0 || index_path.row >= static_cast<int>(feedStyleList_.size()))
        return 0.0;
    return feedStyleList_[index_path.row]->totalHeight();
}

// Compose button -----------------------------------------------------------------------------

void KXComFeedTableViewController::createEditButton() {
    editButton_ = lx::View::make<lx::Button>(lx::Rect(0, 0, kEditButtonSide, kEditButtonSide));
    // The button is centred 45 points from the right edge and 45 points above the key window's
    // bottom. The window height is used because the button lives on the navigation view, not the
    // table. The margins then keep it at the bottom right when the view resizes.
    editButton_->set_center(lx::Point(view()->bounds().width() - 45, key_window_height() - 45));
    editButton_->set_image(KXComResources::image("kx_edit_nomal"));
    editButton_->set_image(KXComResources::image("kx_edit_highlight"), lx::ControlStateSelected);
    editButton_->set_accessibility_label(KXComResources::string("kx_com_post", "发帖"));
    editButton_->set_autoresizing_mask(lx::AutoresizingFlexibleLeftMargin |
                                       lx::AutoresizingFlexibleTopMargin);
    std::weak_ptr<KXComFeedTableViewController> weak = self_ptr();
    editButton_->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control&) {
        if (auto self = weak.lock())
            self->onClickEdit();
    });
}

void KXComFeedTableViewController::onClickEdit() {
    // The editor opens only after login. It reports a new post back through createFeedSucceed.
    afterLogin([](KXComFeedTableViewController& self) {
        auto editor = KXComEditViewController::init();
        editor->feedOperationFinishDelegate =
            std::static_pointer_cast<KXComFeedOperationFinishDelegate>(self.self_ptr());
        KXComEditViewController::presentFrom(self, editor);
    });
}

void KXComFeedTableViewController::customScrollViewDidScroll_lastPosition(
    lx::ScrollView& scroll_view,
    lx::Point last_position) {
    // Scrolls move the button only while the list shows it.
    if (isShowEditButton)
        setEditButtonAnimationWithScrollView_lastPosition(scroll_view, last_position);
}

void KXComFeedTableViewController::setEditButtonAnimationWithScrollView_lastPosition(
    lx::ScrollView& scroll_view,
    lx::Point last_position) {
    if (!editButton_)
        return;
    const double y = scroll_view.content_offset().y;
    const double last = last_position.y;
    const double height = key_window_height();
    const double centre = editButton_->center().y;
    // The animation captures its own reference to the button, so it finishes even if editButton_
    // is cleared meanwhile.
    auto slide_to = [this](double to) {
        auto button = editButton_;
        lx::Animation::animate(
            0.3, [button, to] { button->set_center(lx::Point(button->center().x, to)); }, {},
            {0, lx::AnimationCurve::EaseIn});
    };
    // Example with a window height of 800, where the button rests at 755. Scrolling from last 100
    // to y 120 passes 115, so the button slides to 845, off-screen. Scrolling back to y 80, below
    // 85, returns it to 755. Scrolls within 15 points of the last position move nothing.
    if (y > 0 && y > last + kEditButtonSlack) {
        if (centre <= height)
            slide_to(height + 45);
        return;
    }
    // A button already at its resting place or higher is not animated again on upward scrolls.
    if (centre <= height - 45)
        return;
    if (y < last - kEditButtonSlack)
        slide_to(height - 45);
}

// Report-back --------------------------------------------------------------------------------

void KXComFeedTableViewController::reloadDataWhenFeedOperationFinish(
    const std::shared_ptr<CommunityFeed>&) {
    // The post object is shared with the rows, so a reload redraws it with its new state.
    if (tableView())
        tableView()->reload_data();
}

void KXComFeedTableViewController::createFeedSucceed(const std::shared_ptr<CommunityFeed>& feed) {
    const auto uid = CommunitySession::shareInstance().uid();
    // Later checks override earlier ones. Followed lists count as the user's own, a user list
    // counts only when its fuid is the logged-in uid and that uid is not empty, and a topic list
    // counts only with orderType 0.
    bool own_list = std::dynamic_pointer_cast<FollowedFeedsListRequest>(fetchRequest) != nullptr;
    if (auto user = std::dynamic_pointer_cast<UserFeedsListRequest>(fetchRequest))
        own_list = !uid.empty() && user->fuid == uid;
    if (auto topic = std::dynamic_pointer_cast<TopicFeedsListRequest>(fetchRequest))
        own_list = topic->orderType == 0;
    // In any other list, a post created elsewhere does not appear until the next refresh.
    if (own_list)
        insertFeedStyleToDataArrayWithFeed(feed);
}

void KXComFeedTableViewController::deleteFeedFinish(const std::shared_ptr<CommunityFeed>& feed) {
    // The detail screen has asked and deleted already; only a live post needs the question.
    if (feed && (feed->isDeleted || feed->status >= CommunityFeed::DeletedByAuthor))
        finishDeletedFeed(feed);
    else
        deleteFeed(feed);
}
