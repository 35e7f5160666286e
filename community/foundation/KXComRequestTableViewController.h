#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "community/foundation/KXComScrollViewDelegate.h"
#include "community/foundation/KXComTableViewHandleDataDelegate1.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/widgets/PictureFailures.h"
#include "services/community/CommunityListRequest.h"

class KXComStatusView;
namespace lx {
class Label;
class RefreshControl;
class TableView;
}  // namespace lx

// The base of the community list screens that page through a CommunityListRequest: the local
// page, then the first server page, then further pages while the server has more; pull-down
// refresh, a pull-up footer with its load states, the visitor's read-more limit and an
// empty-list tip. Results go to a data delegate (itself by default), scrolling to a scroll
// delegate (itself by default). Only one server request runs at a time. Main thread only.
class KXComRequestTableViewController : public lx::ViewController,
                                        public lx::TableViewDataSource,
                                        public lx::TableViewDelegate,
                                        public KXComScrollViewDelegate,
                                        public KXComTableViewHandleDataDelegate1 {
public:
    using LocalCompletion = CommunityListRequest::LocalCompletion;
    using PageCompletion = CommunityListRequest::PageCompletion;

    // Outcomes of the last server load, read when the screen is shown again.
    enum VisitMoreDataMode : int {
        VisitMoreNone = -1,
        VisitMoreFirstPageMore = 0,
        VisitMoreFirstPageLast = 1,
        VisitMoreNextPageMore = 3,
        VisitMoreNextPageLast = 4,
    };

    explicit KXComRequestTableViewController(
        std::shared_ptr<CommunityListRequest> request = nullptr);
    ~KXComRequestTableViewController() override;
    const char* class_name() const override { return "KXComRequestTableViewController"; }

    const std::shared_ptr<lx::TableView>& tableView() const { return table_; }
    const std::shared_ptr<lx::RefreshControl>& refreshControl() const { return refresh_; }

    CommunityItems dataArray;
    std::shared_ptr<CommunityListRequest> fetchRequest;
    bool isAutoStartLoadData = true;
    bool isLoadLoacalData = true;
    bool isLoadFinish = true;
    bool doNotShowNodataNote = false;
    lx::Point lastPosition;
    int visitMoreDataMode = VisitMoreNone;
    std::shared_ptr<KXComStatusView> loadMoreStatusView;
    std::shared_ptr<lx::Label> noDataTipLabel;
    std::weak_ptr<KXComTableViewHandleDataDelegate1> handleDataDelegate;
    std::weak_ptr<KXComScrollViewDelegate> scrollViewDelegate;
    // Called after every first-page server reply while the screen is there.
    PageCompletion loadSeverDataCompletionHandler;

    // While a data hook runs: the request whose page it was handed (fetchRequest may have
    // changed since that load started). Empty outside the hooks.
    const std::shared_ptr<CommunityListRequest>& pageRequest() const { return page_request_; }

    bool haveNextPage() const;
    // Whether a first page of `request` has come from the server without error.
    bool hasLoadedFirstPage(const std::shared_ptr<CommunityListRequest>& request) const;
    // A list with a request whose first page has not come yet. Such a list takes no rows from
    // elsewhere (a follow, a like, a new post): its first load brings them, and a row put in
    // before it would stand in for the whole list (a list with rows does not load by itself).
    bool awaitsFirstLoad() const { return fetchRequest && !hasLoadedFirstPage(fetchRequest); }
    // Whether further pages may be read: always for a login user, else as the server says.
    bool checkGuestMode() const;

    void creatNoFeedTip();

    // The three load steps; each completion may be empty.
    void loadAllData_fromServer(LocalCompletion local, PageCompletion server);
    void fetchDataFromCoreData(LocalCompletion completion);
    void refreshNewDataFromServer(PageCompletion completion);
    void loadNextPageDataFromServer(PageCompletion completion);

    // Lets the next load start at once: the load that runs is dropped, and its answer, when it
    // comes, reaches neither the rows nor its completion. For a list whose request has just
    // changed (a new search), so no row of the old request mixes with the new ones.
    void abandonRunningLoad();

    // The targets of the refresh control and the footer.
    virtual void refreshData();
    virtual void loadMoreData();

    bool isBeginScrollBottom(const lx::ScrollView& scroll_view) const;
    bool isScrollToBottom(const lx::ScrollView& scroll_view) const;
    // The footer follows the player's scrolling. A pull past the top hides its contents until
    // the footer is set to a state that shows them again; the list's own moves (a reload, the
    // refresh control folding away) leave it as the last server page set it.
    virtual void refreshScrollViewDidScroll_haveNextPage(lx::ScrollView& scroll_view,
                                                         bool have_next_page);
    virtual void refreshScrollViewDidEndDragging_haveNextPage(lx::ScrollView& scroll_view,
                                                              bool have_next_page);

    // Row helpers for subclasses that changed dataArray.
    void relloadCellAtRow_section(int row, int section);
    void relloadCellAtIndextPath(const std::optional<lx::IndexPath>& index_path);
    // The user, topic and notice lists still to come insert and delete rows through these four;
    // each reloads the whole table.
    void insertCellAtRow_section(int row, int section);
    void deleteCellAtRow_section(int row, int section);
    void insertRowsAtIndexPath(const lx::IndexPath& index_path);
    void deleteRowsAtIndexPath(const lx::IndexPath& index_path);

    // Table.
    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    void scroll_view_did_scroll(lx::ScrollView& scroll_view) override;
    void scroll_view_did_end_dragging(lx::ScrollView& scroll_view, bool will_decelerate) override;
    void scroll_view_did_end_decelerating(lx::ScrollView& scroll_view) override;
    // The cell's pictures share the list's memory of the addresses that failed them.
    void will_display_cell(lx::TableView& table,
                           lx::TableViewCell& cell,
                           const lx::IndexPath& index_path) override;

    // Default data hooks.
    void handleCoreDataDataWithData_error_dataHandleFinish(
        const std::optional<CommunityItems>& items,
        const std::optional<lx::Error>& error,
        Finish finish) override;
    void handleServerDataWithData_error_dataHandleFinish(const std::optional<CommunityItems>& items,
                                                         const std::optional<lx::Error>& error,
                                                         Finish finish) override;
    void handleLoadMoreDataWithData_error_dataHandleFinish(
        const std::optional<CommunityItems>& items,
        const std::optional<lx::Error>& error,
        Finish finish) override;

    static constexpr double footerHeight = 50;
    static constexpr double releaseTitleDistance = 150;
    static constexpr double loadMoreDistance = 65;

protected:
    // Subclasses that override these call the base first.
    void view_did_load() override;
    void view_will_appear(bool animated) override;

private:
    std::weak_ptr<KXComRequestTableViewController> weak_self();
    Finish reload_table();
    void replace_rows(const std::optional<CommunityItems>& items,
                      const std::optional<lx::Error>& error,
                      const Finish& finish);
    void set_footer_status(int status);
    // The footer's state for what the last server page said (nothing before any).
    void show_footer_for_mode();
    void remember_first_page(const std::shared_ptr<CommunityListRequest>& request);
    // The empty-list tip after a first page: an empty list whose page failed shows the error's
    // text in its place, kept past the toast; the next error-free page gives the tip its own
    // text back.
    void show_tip_for_first_page(const std::optional<lx::Error>& error, bool no_items);
    void end_refreshing();

    // Runs a data hook with pageRequest() answering `request`.
    void hand_page(const std::shared_ptr<CommunityListRequest>& request,
                   const std::function<void(KXComTableViewHandleDataDelegate1&)>& hook);

    std::shared_ptr<lx::TableView> table_;
    std::shared_ptr<lx::RefreshControl> refresh_;
    std::shared_ptr<CommunityListRequest> page_request_;
    // The requests whose first page has come; a list has one or two (the post detail).
    std::vector<std::weak_ptr<CommunityListRequest>> loaded_requests_;
    // Tells the answer of a load whether it was abandoned since it started.
    uint64_t load_generation_ = 0;
    // What the pictures of the list's cells remember of the addresses that failed them, shared
    // by every cell, so the list's passes (its rows handed to other cells on each reload) ask
    // each once; cleared at a pull to refresh.
    std::shared_ptr<lx::PictureFailures> picture_failures_ =
        std::make_shared<lx::PictureFailures>();
    // The tip's own text while it shows a failed page's reason.
    std::optional<std::string> tip_text_;
};
