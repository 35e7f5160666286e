/*
 * Lists the pages of a CommunityListRequest in a table. refreshNewDataFromServer fetches the first
 * page, loadNextPageDataFromServer the next one, and fetchDataFromCoreData the stored page; each
 * reply goes through hand_page to handleDataDelegate, by default this controller, which replaces
 * or extends dataArray and reloads the table. A RefreshControl shows the pull-down and a footer
 * KXComStatusView the next-page state, which the scroll callbacks set and which starts the next
 * page when a drag ends near the bottom. isLoadFinish lets one server fetch run at a time, and
 * load_generation_ makes replies of abandoned loads drop themselves.
 */
#include "community/foundation/KXComRequestTableViewController.h"

#include <algorithm>

#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComScrollBottom.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXComStatusView.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/Label.h"
#include "platform/ui/NetworkActivityIndicator.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/widgets/RefreshControl.h"
#include "services/community/CommunityRemoteImageView.h"

namespace {

std::string pull_title() {
    return KXComResources::string("kx_com_pull_refresh", "下拉可以刷新");
}

std::string release_title() {
    return KXComResources::string("kx_com_fingerUp_refresh", "松手即可刷新");
}

std::string refreshing_title() {
    return KXComResources::string("kx_com_refreshing", "正在刷新");
}

}  // namespace

KXComRequestTableViewController::KXComRequestTableViewController(
    std::shared_ptr<CommunityListRequest> request)
    : fetchRequest(std::move(request)) {}

KXComRequestTableViewController::~KXComRequestTableViewController() = default;

std::weak_ptr<KXComRequestTableViewController> KXComRequestTableViewController::weak_self() {
    // Requires the controller to be owned by a shared_ptr; the replies capture this weak pointer
    // so they can tell whether the controller still exists.
    return std::static_pointer_cast<KXComRequestTableViewController>(shared_from_this());
}

bool KXComRequestTableViewController::haveNextPage() const {
    // Without a request there is never a next page.
    return fetchRequest && fetchRequest->hasNextPage();
}

bool KXComRequestTableViewController::hasLoadedFirstPage(
    const std::shared_ptr<CommunityListRequest>& request) const {
    // Matches by identity of the request object, not by content; expired entries never match.
    return request && std::any_of(loaded_requests_.begin(), loaded_requests_.end(),
                                  [&](const auto& loaded) { return loaded.lock() == request; });
}

void KXComRequestTableViewController::remember_first_page(
    const std::shared_ptr<CommunityListRequest>& request) {
    // A request already remembered is not added again, so each appears at most once.
    if (hasLoadedFirstPage(request))
        return;
    // Lists that replace their request (a new position, a new search) let the old ones go.
    std::erase_if(loaded_requests_, [](const auto& loaded) { return loaded.expired(); });
    loaded_requests_.push_back(request);
}

bool KXComRequestTableViewController::checkGuestMode() const {
    if (KXComLoginManager::isLogin())
        return true;
    // A guest passes only when the request lets its next page be read.
    return fetchRequest && fetchRequest->canReadNextPage();
}

// Building -----------------------------------------------------------------------------------

void KXComRequestTableViewController::view_did_load() {
    // Starts true so the first refresh is allowed to run.
    isLoadFinish = true;
    table_ = lx::View::make<lx::TableView>(view()->bounds());
    table_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth | lx::AutoresizingFlexibleHeight);
    view()->add_subview(table_);
    const double width = table_->bounds().width();

    refresh_ = lx::View::make<lx::RefreshControl>(lx::Rect(0, 0, width, 50));
    refresh_->set_title(pull_title());
    std::weak_ptr<KXComRequestTableViewController> weak = weak_self();
    refresh_->set_action([weak] {
        // The player asks for the list anew: the pictures that failed are asked again too.
        if (auto self = weak.lock()) {
            self->picture_failures_->clear();
            self->refreshData();
        }
    });
    refresh_->attach(table_);

    // The status view sits inside a plain footer whose width flexes with the table; the status
    // view itself keeps its first width.
    loadMoreStatusView = lx::View::make<KXComStatusView>(lx::Rect(0, 0, width, footerHeight));
    auto footer = lx::View::make<lx::View>(lx::Rect(0, 0, width, footerHeight));
    footer->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    footer->add_subview(loadMoreStatusView);
    table_->set_table_footer_view(footer);

    table_->set_separator_color(KXComTools::colorWithHexString("#F5F6FA"));
    table_->set_separator_inset({});

    // The same object serves as data hook, scroll delegate, data source and table delegate; the
    // two hook fields are weak, so they can be pointed elsewhere after this.
    auto self = weak.lock();
    handleDataDelegate = std::static_pointer_cast<KXComTableViewHandleDataDelegate1>(self);
    scrollViewDelegate = std::static_pointer_cast<KXComScrollViewDelegate>(self);
    table_->set_data_source(std::static_pointer_cast<lx::TableViewDataSource>(self));
    table_->set_delegate(std::static_pointer_cast<lx::TableViewDelegate>(self));

    KXComAddition::setForumUIBackButton(*this);
    KXComAddition::setForumUITitle(*this, title());
}

void KXComRequestTableViewController::creatNoFeedTip() {
    auto view = this->view();
    const lx::Rect b = view->bounds();
    // The bottom of the 40-high tip sits at the middle: for a 600-high view, y = 300 − 40 = 260.
    noDataTipLabel = lx::View::make<lx::Label>(lx::Rect(0, b.height() * 0.5 - 40, b.width(), 40));
    noDataTipLabel->set_text(KXComResources::string("kx_com_emptyData", "暂时没有内容哦!"));
    noDataTipLabel->set_font(KXComResources::font(17));
    noDataTipLabel->set_text_color(KXComTools::colorWithHexString("#666666"));
    noDataTipLabel->set_text_alignment(lx::TextAlignment::Center);
    noDataTipLabel->set_autoresizing_mask(lx::AutoresizingFlexibleLeftMargin |
                                          lx::AutoresizingFlexibleRightMargin);
    noDataTipLabel->set_hidden(true);
    view->add_subview(noDataTipLabel);
}

void KXComRequestTableViewController::view_will_appear(bool) {
    // The tip is made once, on the first appearance, unless the list opts out with
    // doNotShowNodataNote.
    if (!noDataTipLabel && !doNotShowNodataNote)
        creatNoFeedTip();
    // The automatic load runs only while the list is empty on the first appearance;
    // isAutoStartLoadData is cleared below whether or not a load started.
    if (fetchRequest && isAutoStartLoadData && dataArray.empty()) {
        // isLoadLoacalData reads the stored page first and then refreshes from the server;
        // otherwise the server is asked directly.
        if (isLoadLoacalData)
            loadAllData_fromServer({}, {});
        else
            refreshNewDataFromServer({});
    }
    isAutoStartLoadData = false;
    show_footer_for_mode();
}

void KXComRequestTableViewController::show_footer_for_mode() {
    // Before a first page there is no mode, and guests who may not read the next page are skipped;
    // both first and next page modes give 0 when more pages follow and 3 at the last one.
    if (visitMoreDataMode == VisitMoreNone || !checkGuestMode())
        return;
    switch (visitMoreDataMode) {
        case VisitMoreFirstPageMore:
        case VisitMoreNextPageMore:
            set_footer_status(0);
            break;
        case VisitMoreFirstPageLast:
        case VisitMoreNextPageLast:
            set_footer_status(3);
            break;
        default:
            break;
    }
}

// Rows ---------------------------------------------------------------------------------------

int KXComRequestTableViewController::number_of_rows_in_section(lx::TableView&, int) {
    const int count = static_cast<int>(dataArray.size());
    if (count > 0) {
        if (noDataTipLabel)
            noDataTipLabel->set_hidden(true);
        // The footer shows once the rows fill at least one page or a next page exists: with
        // pageSize 20, 20 rows and no next page it shows marked 3, while 12 rows and no next page
        // hide it.
        bool footer = (fetchRequest && count >= fetchRequest->pageSize()) || haveNextPage();
        if (loadMoreStatusView) {
            loadMoreStatusView->set_hidden(!footer);
            if (footer && !haveNextPage())
                loadMoreStatusView->setLoadStatus(3);
        }
    } else {
        if (loadMoreStatusView)
            loadMoreStatusView->set_hidden(true);
        if (noDataTipLabel)
            noDataTipLabel->set_hidden(false);
    }
    return count;
}

std::shared_ptr<lx::TableViewCell> KXComRequestTableViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath&) {
    static const std::string kIdentifier = "cellId";
    // Cells are reused under one identifier and made only when none is free.
    auto cell = table.dequeue_reusable_cell(kIdentifier);
    if (!cell)
        cell = lx::View::make<lx::TableViewCell>(lx::TableViewCellStyle::Default, kIdentifier);
    return cell;
}

void KXComRequestTableViewController::relloadCellAtRow_section(int row, int section) {
    // Rows outside dataArray are ignored; the section is only checked for being non-negative.
    if (row < 0 || section < 0 || row >= static_cast<int>(dataArray.size()))
        return;
    relloadCellAtIndextPath(lx::IndexPath{section, row});
}

void KXComRequestTableViewController::relloadCellAtIndextPath(
    const std::optional<lx::IndexPath>& index_path) {
    // Only a visible row is reloaded on its own; a row off screen, or no path at all, reloads the
    // whole table.
    if (index_path) {
        for (const auto& visible : table_->index_paths_for_visible_rows()) {
            if (visible == *index_path) {
                table_->reload_rows_at({*index_path});
                return;
            }
        }
    }
    table_->reload_data();
}

void KXComRequestTableViewController::insertCellAtRow_section(int, int) {
    // Each insert and delete entry point reloads the whole table.
    table_->reload_data();
}

void KXComRequestTableViewController::deleteCellAtRow_section(int, int) {
    table_->reload_data();
}

void KXComRequestTableViewController::insertRowsAtIndexPath(const lx::IndexPath&) {
    table_->reload_data();
}

void KXComRequestTableViewController::deleteRowsAtIndexPath(const lx::IndexPath&) {
    table_->reload_data();
}

// Loading ------------------------------------------------------------------------------------

KXComTableViewHandleDataDelegate1::Finish KXComRequestTableViewController::reload_table() {
    // The finish block holds the table weakly, so calling it after the table is gone does nothing.
    std::weak_ptr<lx::TableView> table = table_;
    return [table] {
        if (auto strong = table.lock())
            strong->reload_data();
    };
}

void KXComRequestTableViewController::set_footer_status(int status) {
    if (loadMoreStatusView)
        loadMoreStatusView->setLoadStatus(status);
}

void KXComRequestTableViewController::end_refreshing() {
    if (refresh_)
        refresh_->end_refreshing();
}

void KXComRequestTableViewController::loadAllData_fromServer(LocalCompletion local,
                                                             PageCompletion server) {
    // Reads the stored page, then starts the server refresh from that callback, unless a newer
    // generation replaced this load first.
    auto weak = weak_self();
    fetchDataFromCoreData(
        [weak, generation = load_generation_, local = std::move(local), server = std::move(server)](
            std::optional<CommunityItems> items, std::optional<lx::Error> error) {
            auto self = weak.lock();
            // A reply for an abandoned load is dropped entirely; if the controller is gone, local
            // still runs but no refresh starts.
            if (self && self->load_generation_ != generation)
                return;
            if (local)
                local(items, error);
            if (self)
                self->refreshNewDataFromServer(server);
        });
}

void KXComRequestTableViewController::fetchDataFromCoreData(LocalCompletion completion) {
    if (!fetchRequest) {
        end_refreshing();
        return;
    }
    auto weak = weak_self();
    // Captures the request in use now, so the hooks see this request through page_request_ even if
    // fetchRequest has changed since.
    fetchRequest->fetchLocalPage(
        [weak, request = fetchRequest, generation = load_generation_,
         completion = std::move(completion)](std::optional<CommunityItems> items,
                                             std::optional<lx::Error> error) {
            auto self = weak.lock();
            if (self && self->load_generation_ != generation)
                return;
            // The caller's completion runs before the data hook changes dataArray.
            if (completion)
                completion(items, error);
            if (!self)
                return;
            self->hand_page(request, [&](KXComTableViewHandleDataDelegate1& delegate) {
                delegate.handleCoreDataDataWithData_error_dataHandleFinish(items, error,
                                                                           self->reload_table());
            });
        });
}

void KXComRequestTableViewController::refreshNewDataFromServer(PageCompletion completion) {
    if (!fetchRequest) {
        end_refreshing();
        return;
    }
    // One server fetch at a time: a call while one runs is dropped, and its completion never runs.
    if (!isLoadFinish)
        return;
    if (refresh_) {
        refresh_->set_title(refreshing_title());
        refresh_->begin_refreshing();
    }
    isLoadFinish = false;
    // The activity is shared with the reply so it ends on every reply, including when the
    // controller is gone or the reply is stale.
    auto activity = std::make_shared<lx::NetworkActivityIndicator::Activity>(
        lx::NetworkActivityIndicator::begin());
    auto weak = weak_self();
    fetchRequest->fetchFirstPage([weak, request = fetchRequest, generation = load_generation_,
                                  activity, completion = std::move(completion)](
                                     std::optional<CommunityItems> items, bool has_next,
                                     std::optional<lx::Error> error) {
        activity->end();
        auto self = weak.lock();
        // A stale generation drops the reply here, after the activity has ended but before the
        // toast, the refresh control or any completion.
        if (self && self->load_generation_ != generation)
            return;
        if (self)
            KXComShowToast::showFetchResultTipWithError(error);
        if (self) {
            self->end_refreshing();
            self->isLoadFinish = true;
        }
        // Order on each reply: the caller's completion, then loadSeverDataCompletionHandler, then
        // the data hook; both callbacks see the reply before dataArray changes.
        if (completion)
            completion(items, has_next, error);
        if (!self)
            return;
        if (self->loadSeverDataCompletionHandler)
            self->loadSeverDataCompletionHandler(items, has_next, error);
        const bool no_items = !items || items->empty();
        // With nothing listed and nothing returned, the footer hides.
        if (self->dataArray.empty() && no_items && self->loadMoreStatusView)
            self->loadMoreStatusView->set_hidden(true);
        self->show_tip_for_first_page(error, no_items);
        if (!error) {
            // Only a successful page changes the mode and remembers the request; a failed one
            // leaves the previous mode.
            self->visitMoreDataMode = has_next ? VisitMoreFirstPageMore : VisitMoreFirstPageLast;
            // Lists that count their rows themselves do not set the footer from the count: it
            // says what this page said, not the pull-up it was made with.
            if (self->loadMoreStatusView)
                self->loadMoreStatusView->setHaveNextPage(has_next);
            self->show_footer_for_mode();
            self->remember_first_page(request);
        }
        self->hand_page(request, [&](KXComTableViewHandleDataDelegate1& delegate) {
            delegate.handleServerDataWithData_error_dataHandleFinish(items, error,
                                                                     self->reload_table());
        });
    });
}

void KXComRequestTableViewController::show_tip_for_first_page(const std::optional<lx::Error>& error,
                                                              bool no_items) {
    if (!noDataTipLabel)
        return;
    // An error for which textForError gives no text hides the tip and leaves its text as it was.
    const auto reason = error ? KXComShowToast::textForError(*error) : std::nullopt;
    if (reason) {
        // The default text is saved once, before the first error text replaces it, and put back by
        // the next page that has no error.
        if (!tip_text_)
            tip_text_ = noDataTipLabel->text();
        noDataTipLabel->set_text(*reason);
        // A failed page leaves the rows there were.
        noDataTipLabel->set_hidden(!dataArray.empty());
        return;
    }
    if (!error && tip_text_) {
        noDataTipLabel->set_text(*tip_text_);
        tip_text_.reset();
    }
    // After an error or a page with items the tip hides; it shows only after a successful empty
    // page.
    noDataTipLabel->set_hidden(error || !no_items);
}

void KXComRequestTableViewController::loadNextPageDataFromServer(PageCompletion completion) {
    // Without a next page the footer goes to 3 at once and no fetch starts; the completion is not
    // called.
    if (!fetchRequest || !haveNextPage()) {
        set_footer_status(3);
        end_refreshing();
        return;
    }
    if (!isLoadFinish)
        return;
    isLoadFinish = false;
    auto activity = std::make_shared<lx::NetworkActivityIndicator::Activity>(
        lx::NetworkActivityIndicator::begin());
    auto weak = weak_self();
    fetchRequest->fetchNextPage([weak, request = fetchRequest, generation = load_generation_,
                                 activity, completion = std::move(completion)](
                                    std::optional<CommunityItems> items, bool has_next,
                                    std::optional<lx::Error> error) {
        activity->end();
        auto self = weak.lock();
        if (self && self->load_generation_ != generation)
            return;
        if (self) {
            KXComShowToast::showFetchResultTipWithError(error);
            // The footer is set to 3 on every live reply, success or failure.
            self->set_footer_status(3);
            self->isLoadFinish = true;
            self->end_refreshing();
            // A failed next page leaves the mode as it was.
            if (!error)
                self->visitMoreDataMode = has_next ? VisitMoreNextPageMore : VisitMoreNextPageLast;
        }
        if (completion)
            completion(items, has_next, error);
        if (!self)
            return;
        self->hand_page(request, [&](KXComTableViewHandleDataDelegate1& delegate) {
            delegate.handleLoadMoreDataWithData_error_dataHandleFinish(items, error,
                                                                       self->reload_table());
        });
    });
}

void KXComRequestTableViewController::abandonRunningLoad() {
    // Raising the generation makes every reply already on its way drop itself when it arrives;
    // isLoadFinish is freed now, so a new load can start before they come.
    ++load_generation_;
    isLoadFinish = true;
    end_refreshing();
}

void KXComRequestTableViewController::hand_page(
    const std::shared_ptr<CommunityListRequest>& request,
    const std::function<void(KXComTableViewHandleDataDelegate1&)>& hook) {
    auto delegate = handleDataDelegate.lock();
    if (!delegate)
        return;
    // page_request_ names the page's request only while the hook runs and is cleared right after,
    // so it is empty outside a hook.
    page_request_ = request;
    hook(*delegate);
    page_request_ = nullptr;
}

void KXComRequestTableViewController::refreshData() {
    refreshNewDataFromServer({});
}

void KXComRequestTableViewController::loadMoreData() {
    loadNextPageDataFromServer({});
}

// Default data hooks -------------------------------------------------------------------------

void KXComRequestTableViewController::replace_rows(const std::optional<CommunityItems>& items,
                                                   const std::optional<lx::Error>& error,
                                                   const Finish& finish) {
    // A failed or missing reply keeps the rows; a successful one replaces all of them, even with
    // an empty list. finish runs in every case.
    if (!error && items)
        dataArray = *items;
    finish();
}

void KXComRequestTableViewController::handleCoreDataDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>& error,
    Finish finish) {
    replace_rows(items, error, finish);
}

void KXComRequestTableViewController::handleServerDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>& error,
    Finish finish) {
    // The reply's error was already shown once, when it came.
    replace_rows(items, error, finish);
}

void KXComRequestTableViewController::handleLoadMoreDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>& error,
    Finish finish) {
    // A successful next page is appended after the existing rows; on error nothing changes, but
    // finish still reloads.
    if (!error && items)
        dataArray.insert(dataArray.end(), items->begin(), items->end());
    finish();
}

// Scrolling ----------------------------------------------------------------------------------

bool KXComRequestTableViewController::isBeginScrollBottom(const lx::ScrollView& scroll) const {
    return KXComScrollBottom::isBeginScrollBottom(scroll);
}

bool KXComRequestTableViewController::isScrollToBottom(const lx::ScrollView& scroll) const {
    return KXComScrollBottom::isScrollToBottom(scroll, loadMoreDistance);
}

void KXComRequestTableViewController::scroll_view_did_scroll(lx::ScrollView& scroll_view) {
    // The footer is updated on every scroll; the custom delegate hears of the scroll only when no
    // server fetch runs.
    refreshScrollViewDidScroll_haveNextPage(scroll_view, haveNextPage());
    if (!isLoadFinish)
        return;
    if (auto delegate = scrollViewDelegate.lock())
        delegate->customScrollViewDidScroll_lastPosition(scroll_view, lastPosition);
}

void KXComRequestTableViewController::refreshScrollViewDidScroll_haveNextPage(
    lx::ScrollView& scroll_view,
    bool n) {
    const double y = scroll_view.content_offset().y;
    const bool refreshing = refresh_ && refresh_->is_refreshing();
    if (refresh_) {
        // Past releaseTitleDistance, with no refresh running, the title asks the player to let go;
        // any shallower pull, or a deep one during a refresh, shows the pull title or, while a
        // fetch runs, the refreshing title.
        if (y < -releaseTitleDistance && !refreshing)
            refresh_->set_title(release_title());
        else if (y < 0)
            refresh_->set_title(isLoadFinish ? pull_title() : refreshing_title());
    }
    if (!loadMoreStatusView)
        return;
    auto& footer = *loadMoreStatusView;
    if (y <= 0) {
        // A pull past the top hides the footer's text and arrow, and they stay hidden after it
        // until the footer is set to a state that shows them. The list's own moves (rows pulled
        // in after a reload, the refresh control folding away after a page) leave the footer as
        // the last page set it.
        if (scroll_view.is_dragging() || scroll_view.is_decelerating())
            footer.hidenVews();
        return;
    }
    // Once a first page has set a mode, guests who may not read the next page see status 4 and
    // nothing else changes.
    if (!checkGuestMode() && visitMoreDataMode != VisitMoreNone) {
        footer.setLoadStatus(4);
        return;
    }
    footer.setHaveNextPage(n);
    const bool begin_bottom = isBeginScrollBottom(scroll_view);
    // Dragging near the bottom with a next page, while neither the footer nor a refresh is
    // loading, shows 1 inside loadMoreDistance of the end and 0 before it.
    if (begin_bottom && scroll_view.is_dragging() && footer.loadStatus() != 2 && n && !refreshing) {
        footer.setLoadStatus(isScrollToBottom(scroll_view) ? 1 : 0);
        return;
    }
    // A fling that was released at 1 falls back to 0 as it slows, so a load only starts from
    // scroll_view_did_end_dragging.
    if (begin_bottom && scroll_view.is_decelerating() && footer.loadStatus() == 1 && n &&
        !refreshing) {
        footer.setLoadStatus(0);
        return;
    }
    // A footer at 2 or 3 keeps its state, except that it becomes 3 once no next page is left.
    if (footer.loadStatus() == 2 || footer.loadStatus() == 3) {
        if (!n)
            footer.setLoadStatus(3);
        return;
    }
    if (!n) {
        footer.setLoadStatus(3);
    } else if (isScrollToBottom(scroll_view)) {
        footer.setLoadStatus(1);
    }
}

void KXComRequestTableViewController::scroll_view_did_end_dragging(lx::ScrollView& scroll_view,
                                                                   bool) {
    // The refresh control hears of the drag end before the footer checks below, which read
    // is_refreshing.
    if (refresh_)
        refresh_->scroll_view_did_end_dragging(scroll_view);
    refreshScrollViewDidEndDragging_haveNextPage(scroll_view, haveNextPage());
    if (auto delegate = scrollViewDelegate.lock())
        delegate->customScrollViewEndDrag_lastPosition(scroll_view, lastPosition);
    // The delegate is given the offset of the previous drag end; lastPosition takes this one only
    // afterwards.
    lastPosition = scroll_view.content_offset();
}

void KXComRequestTableViewController::refreshScrollViewDidEndDragging_haveNextPage(
    lx::ScrollView& scroll_view,
    bool n) {
    // Guests who may not read the next page, and lists without a footer, never start a next page
    // here.
    if (!checkGuestMode() || !loadMoreStatusView)
        return;
    auto& footer = *loadMoreStatusView;
    footer.setHaveNextPage(n);
    const bool refreshing = refresh_ && refresh_->is_refreshing();
    // The footer is shown and marked 2 before loadMoreData, so the scroll callbacks that follow
    // already see a load running.
    if (isScrollToBottom(scroll_view) && footer.loadStatus() != 2 && n && !refreshing) {
        footer.set_hidden(false);
        footer.setLoadStatus(2);
        loadMoreData();
        return;
    }
    if (!n)
        footer.setLoadStatus(3);
}

void KXComRequestTableViewController::will_display_cell(lx::TableView&,
                                                        lx::TableViewCell& cell,
                                                        const lx::IndexPath&) {
    // Every displayed cell gets the one shared failures set, the same one a pull-down clears.
    CommunityRemoteImageView::shareFailures(cell, picture_failures_);
}

void KXComRequestTableViewController::scroll_view_did_end_decelerating(
    lx::ScrollView& scroll_view) {
    // Unlike the drag end, the delegate here gets the current offset; it is read again afterwards
    // so lastPosition matches the offset the delegate left behind.
    lastPosition = scroll_view.content_offset();
    if (auto delegate = scrollViewDelegate.lock())
        delegate->customScrollViewDidEnd_lastPosition(scroll_view, lastPosition);
    lastPosition = scroll_view.content_offset();
}
