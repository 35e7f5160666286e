#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "community/feeds/KXComClickActionDelegate.h"
#include "community/feeds/KXComFeedOperationFinishDelegate.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/widgets/PictureFailures.h"
#include "toolkit/WHFTableViewDelegate.h"

class CommunityFeed;
class CommunityListRequest;
class KXComFeedStyle;
class WHFTableView;
class WListStatusLabel;
namespace lx {
class NavigationController;
class ViewController;
}  // namespace lx

// The application's own list of community posts: a view that its host places, hands one list
// request and the screen it lives on, and that then shows the request's posts ten a page in a
// pull-down, pull-up table, one feed cell a post, so structured posts show as game-data cards.
// Each page puts its pinned posts first. Taps on a card's hero, item or rune push its detail
// screen; taps on a post's text, comments, links, place, author, topic or forward button open
// the community screen, presented in a navigation controller of its own. Likes, comments,
// places, authors and forwards go through the login gate first. The list hears back from the
// post detail and the post editor as its reporter.
//
// Rows are one list of (post, layout) pairs: a post that is not shown (deleted) gets no row, so
// every index is an index of both. While the list holds no row after an answer, a line in the
// middle of it says why: the error's text (the community's data that cannot be opened), or
// "暂无数据". A refresh empties them, and only the loads it starts fill
// them again. A changed profile of the login user ("update user profile success!") redraws the
// rows, so a new avatar or name shows at once. Everything runs on the main thread, answers
// included.
class WFeedListView : public lx::View,
                      public lx::TableViewDataSource,
                      public lx::TableViewDelegate,
                      public WHFTableViewDelegate,
                      public KXComClickActionDelegate,
                      public KXComFeedOperationFinishDelegate {
public:
    struct Row {
        std::shared_ptr<CommunityFeed> feed;
        std::shared_ptr<KXComFeedStyle> style;
    };

    explicit WFeedListView(lx::Rect frame = {});
    ~WFeedListView() override;

    const char* class_name() const override { return "WFeedListView"; }

    // Called once, right after creation: builds the table and loads the first page.
    void setup_request(const std::shared_ptr<lx::ViewController>& host,
                       std::shared_ptr<CommunityListRequest> request);
    // Shows another request's posts, from its first page. Nothing in the application calls it
    // yet; kept for a page that changes what its list shows (WFeedBaseTabView::reset_req).
    void reset_req(std::shared_ptr<CommunityListRequest> request);
    const std::shared_ptr<CommunityListRequest>& request() const { return request_; }

    const std::vector<Row>& rows() const { return rows_; }
    bool has_more_data() const { return has_more_data_; }
    const std::shared_ptr<WHFTableView>& table() const { return table_; }
    // The line that says why the list is empty; hidden while it shows rows or loads afresh.
    const std::shared_ptr<WListStatusLabel>& label_status() const { return label_status_; }

    // Starts one load: the first page while the list has received nothing, else the next.
    void getRecordDataFromSrv_page_size(int page, int size);
    // Puts a new post before the first post that is not pinned; a post already listed, an empty
    // list or one of pinned posts only gets nothing.
    void insertFeedStyleToDataArrayWithFeed(const std::shared_ptr<CommunityFeed>& feed);
    void deleteFeed(const std::shared_ptr<CommunityFeed>& feed);

    // lx::TableViewDataSource, lx::TableViewDelegate
    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    std::optional<double> height_for_row_at(lx::TableView& table,
                                            const lx::IndexPath& index_path) override;
    void scroll_view_did_scroll(lx::ScrollView& scroll_view) override;
    void scroll_view_did_end_dragging(lx::ScrollView& scroll_view, bool decelerate) override;
    // The cell's pictures share the list's memory of the addresses that failed them.
    void will_display_cell(lx::TableView& table,
                           lx::TableViewCell& cell,
                           const lx::IndexPath& index_path) override;

    // WHFTableViewDelegate
    void refreshData(WHFTableView& table) override;
    void loadMoreData(WHFTableView& table) override;
    std::int64_t getTotalRows(const nlohmann::json* ret_data) override;

    // KXComClickActionDelegate
    void customObj_clickOnUser(lx::View& sender,
                               const std::shared_ptr<CommunityUser>& user) override;
    void customObj_clickOnTopic(lx::View& sender,
                                const std::shared_ptr<CommunityTopic>& topic) override;
    void customObj_clickOnFeedText(lx::View& sender,
                                   const std::shared_ptr<CommunityFeed>& feed) override;
    void customObj_clickOnOriginFeedText(lx::View& sender,
                                         const std::shared_ptr<CommunityFeed>& feed) override;
    void customObj_clickOnURL(lx::View& sender, const std::string& url) override;
    void customObj_clickOnLocationText(lx::View& sender,
                                       const std::shared_ptr<CommunityFeed>& feed) override;
    void customObj_clickOnForward(lx::View& sender,
                                  const std::shared_ptr<CommunityFeed>& feed) override;
    void customObj_clickOnComment_feed(lx::View& sender,
                                       const std::shared_ptr<CommunityComment>& comment,
                                       const std::shared_ptr<CommunityFeed>& feed) override;
    void customObj_clickOnLikeFeed(lx::View& sender,
                                   const std::shared_ptr<CommunityFeed>& feed) override;
    void customObj_clickOnImageView_complitionBlock(
        lx::View& sender,
        lx::ImageView& image,
        const std::function<void(lx::ViewController&)>& present) override;
    bool customObj_click_hero_key(lx::View& sender,
                                  WImageButton& button,
                                  const std::optional<std::string>& key) override;
    bool customObj_click_item_key(lx::View& sender,
                                  WImageButton& button,
                                  const std::optional<std::string>& key) override;
    bool customObj_click_rune_key(lx::View& sender,
                                  WImageButton& button,
                                  const std::optional<std::string>& key) override;

    // KXComFeedOperationFinishDelegate
    void reloadDataWhenFeedOperationFinish(const std::shared_ptr<CommunityFeed>& feed) override;
    void createFeedSucceed(const std::shared_ptr<CommunityFeed>& feed) override;
    void deleteFeedFinish(const std::shared_ptr<CommunityFeed>& feed) override;

    static constexpr int kPageSize = 10;
    static constexpr double kHudSeconds = 3;
    static constexpr const char* kLoading = "加载中";
    static constexpr const char* kNothingText = "暂无数据";
    static constexpr const char* kPageView = "Video_List_View";

private:
    void setup_view();
    void take_page(std::uint64_t load,
                   std::optional<std::vector<std::shared_ptr<CommunityFeed>>> feeds,
                   bool has_next,
                   const std::optional<lx::Error>& error);
    std::shared_ptr<KXComFeedStyle> style_for(const std::shared_ptr<CommunityFeed>& feed) const;
    void dismiss_hud(std::uint64_t load);
    // Says why the list is empty (the error's text, else kNothingText); hidden with rows.
    void show_status(const std::optional<lx::Error>& error);
    void reload_row_of(lx::View& sender);
    std::shared_ptr<lx::NavigationController> navigation() const;
    std::weak_ptr<WFeedListView> weak_self();
    // This list as the opened screens' reporter.
    std::weak_ptr<KXComFeedOperationFinishDelegate> reporter();
    // Runs the action on this list once the login gate lets the user through.
    void after_login(std::function<void(WFeedListView&)> action);
    // Shows a community screen as the root of a navigation controller of its own, presented by
    // the host's navigation controller; nothing for no screen.
    void present_in_navigation(const std::shared_ptr<lx::ViewController>& screen);
    // Presents the post's detail with the show type of the tap that opens it; nothing for no
    // post.
    void open_detail(const std::shared_ptr<CommunityFeed>& feed, int show_type);

    bool has_more_data_ = false;
    std::shared_ptr<CommunityListRequest> request_;
    std::weak_ptr<lx::ViewController> parent_vc_;
    std::shared_ptr<WHFTableView> table_;
    std::shared_ptr<WListStatusLabel> label_status_;
    std::vector<Row> rows_;
    // A page with posts arrived since the last refresh: the next load asks for the next page.
    bool received_ = false;
    // Each load's number; the HUD and its timer belong to the newest.
    std::uint64_t load_ = 0;
    // The first load of the latest refresh. An answer to an earlier load is dropped: its page
    // belongs to the rows the refresh emptied (and a first page asked for before a new post was
    // stored would show beside the one that carries it).
    std::uint64_t refresh_load_ = 0;
    std::optional<std::uint64_t> hud_load_;
    std::optional<lx::NotificationCenter::Token> profile_observer_;
    // What the pictures of the list's cells remember of the addresses that failed them, shared
    // by every cell, so the list's passes (its rows handed to other cells on each reload) ask
    // each once; cleared at a refresh.
    std::shared_ptr<lx::PictureFailures> picture_failures_ =
        std::make_shared<lx::PictureFailures>();
};
