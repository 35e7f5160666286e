#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "community/feeds/KXComClickActionDelegate.h"
#include "community/feeds/KXComFeedOperationFinishDelegate.h"
#include "community/feeds/KXComFeedStyle.h"
#include "community/foundation/KXComRequestTableViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ActionSheetDelegate.h"

namespace lx {
class AlertViewDelegate;
class Button;
}  // namespace lx
class KXComShareCollectionView;
class KXComTopFeedTableViewHelper;

// The community's list of posts on the request-driven list base. Its rows are one list of
// laid-out posts (`feedStyleList`, each style holding its post); `dataArray` is always the
// posts of those rows, in the same order. Pinned posts come first through an optional
// KXComTopFeedTableViewHelper; a new post of the user lands below the pinned rows; a floating
// compose button slides away while the user scrolls down. It answers the taps of its rows and
// carries the more sheet of a post (KXComFeedTableViewControllerActions.cpp). Main thread only.
class KXComFeedTableViewController : public KXComRequestTableViewController,
                                     public KXComClickActionDelegate,
                                     public KXComFeedOperationFinishDelegate,
                                     public lx::ActionSheetDelegate {
public:
    using Styles = std::vector<std::shared_ptr<KXComFeedStyle>>;

    explicit KXComFeedTableViewController(std::shared_ptr<CommunityListRequest> request = nullptr);
    ~KXComFeedTableViewController() override;
    const char* class_name() const override { return "KXComFeedTableViewController"; }

    static constexpr int kMoreSheetTag = 10002;
    static constexpr double kEditButtonSide = 50;
    // How far a scroll must go past the last rest position to move the compose button.
    static constexpr double kEditButtonSlack = 15;

    bool isShowEditButton = false;
    bool isDisplayDistance = false;
    double feedCellBgViewTopEdge = 5.0;
    std::shared_ptr<KXComTopFeedTableViewHelper> topFeedTableViewHelper;
    // Whether the rows show the pinned mark at all; checkTopFeedWithFeed says on which posts.
    bool showTopMark = true;

    const Styles& feedStyleList() const { return feedStyleList_; }
    const std::shared_ptr<lx::Button>& editButton() const { return editButton_; }
    const std::shared_ptr<KXComShareCollectionView>& shareListView() const {
        return shareListView_;
    }
    const std::shared_ptr<CommunityFeed>& selectedFeed() const { return selectedFeed_; }

    // Rows.
    Styles transFormToFeedStylesWithFeedDatas(const CommunityItems& feeds) const;
    static Styles sortFeedWithSourceData(const Styles& styles);
    bool checkTopFeedWithFeed(const std::shared_ptr<CommunityFeed>& feed) const;
    void reloadRowAtIndex(const lx::IndexPath& index_path);
    // A new post goes below the pinned rows (first when the list is empty), once. A list whose
    // first page has not come leaves it to that page.
    virtual void insertFeedStyleToDataArrayWithFeed(const std::shared_ptr<CommunityFeed>& feed);
    void deleteFeedFromList(const std::shared_ptr<CommunityFeed>& feed);

    // The pull-down refresh; with pinned posts they are fetched first.
    void refreshData() override;
    void refreshFeeds(PageCompletion completion);

    // Compose button.
    void createEditButton();
    virtual void onClickEdit();
    void setEditButtonAnimationWithScrollView_lastPosition(lx::ScrollView& scroll_view,
                                                           lx::Point last_position);

    // The more sheet (Actions file).
    struct MoreEntry {
        std::string key;
        std::string text;
    };
    // The sheet's entries for a post, in order, before the cancel button.
    std::vector<MoreEntry> moreEntriesForFeed(const CommunityFeed& feed) const;
    void showActionSheetWithFeed(const std::shared_ptr<CommunityFeed>& feed);
    bool checkAuthDeletePostWithFeed(const CommunityFeed& feed) const;
    bool checkNeedReportWithFeed(const CommunityFeed& feed) const;
    bool checkNeedReportCreatorWithFeed(const CommunityFeed& feed) const;
    // Asks first; deletes only after the user confirms.
    void deleteFeed(const std::shared_ptr<CommunityFeed>& feed);
    void shareFeed(const std::shared_ptr<CommunityFeed>& feed);
    virtual void collectFeed(const std::shared_ptr<CommunityFeed>& feed);
    void spamUser(const std::shared_ptr<CommunityFeed>& feed);
    void spamFeed(const std::shared_ptr<CommunityFeed>& feed);
    void copyFeed(const std::shared_ptr<CommunityFeed>& feed);
    static constexpr const char* kDeleteQuestion = "确定要删除这条内容吗？";
    // Whether this list is the detail screen of the post (only then does a deletion close it).
    virtual bool isDetailScreenOfFeed(const CommunityFeed&) const { return false; }

    // Taps of the rows.
    void customObj_clickOnUser(lx::View&, const std::shared_ptr<CommunityUser>& user) override;
    void customObj_clickOnTopic(lx::View&, const std::shared_ptr<CommunityTopic>& topic) override;
    void customObj_clickOnFeedText(lx::View&, const std::shared_ptr<CommunityFeed>& feed) override;
    void customObj_clickOnOriginFeedText(lx::View&,
                                         const std::shared_ptr<CommunityFeed>& feed) override;
    void customObj_clickOnURL(lx::View&, const std::string& url) override;
    void customObj_clickOnLocationText(lx::View&,
                                       const std::shared_ptr<CommunityFeed>& feed) override;
    void customObj_clickOnLikeFeed(lx::View& cell,
                                   const std::shared_ptr<CommunityFeed>& feed) override;
    void customObj_clickOnForward(lx::View&, const std::shared_ptr<CommunityFeed>& feed) override;
    void customObj_clickOnComment_feed(lx::View&,
                                       const std::shared_ptr<CommunityComment>& comment,
                                       const std::shared_ptr<CommunityFeed>& feed) override;
    void showCommentEditViewWithComment_feed(const std::shared_ptr<CommunityComment>& comment,
                                             const std::shared_ptr<CommunityFeed>& feed);
    // Sends only a text or a picture; "评论成功" or the error, then the table reloads.
    virtual void replyContent_toPost_fromComment_imageList(
        const std::string& text,
        const std::shared_ptr<CommunityFeed>& feed,
        const std::shared_ptr<CommunityComment>& comment,
        const std::vector<lx::ImageRef>& images);
    void customObj_clickOnImageView_complitionBlock(
        lx::View&,
        lx::ImageView&,
        const std::function<void(lx::ViewController&)>& present) override;
    void customObj_clikeOnMoreButton(lx::View& cell, lx::Button&) override;

    // Report-back of the editor and the detail screen.
    void reloadDataWhenFeedOperationFinish(const std::shared_ptr<CommunityFeed>&) override;
    void createFeedSucceed(const std::shared_ptr<CommunityFeed>& feed) override;
    void deleteFeedFinish(const std::shared_ptr<CommunityFeed>& feed) override;

    // Table and data hooks.
    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    std::optional<double> height_for_row_at(lx::TableView& table,
                                            const lx::IndexPath& index_path) override;
    void customScrollViewDidScroll_lastPosition(lx::ScrollView& scroll_view,
                                                lx::Point last_position) override;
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

    void action_sheet_did_dismiss_with_button_index(lx::ActionSheet& sheet,
                                                    int button_index) override;
    // Sheets of other tags (the detail screen's own).
    virtual void showActionSheet_didDismissWithButtonIndex(lx::ActionSheet&, int) {}

protected:
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_did_appear(bool animated) override;
    void view_will_disappear(bool animated) override;

    std::shared_ptr<KXComFeedTableViewController> self_ptr();
    // Pushes the screen on the list's navigation controller; nothing for no screen.
    void pushScreen(const std::shared_ptr<lx::ViewController>& screen);
    // Runs `action` once the login gate lets the user through.
    void afterLogin(std::function<void(KXComFeedTableViewController&)> action);

private:
    // Replaces every row; dataArray follows.
    void setRows(Styles styles);
    void syncDataArray();
    void updateNoDataTip();
    void finishDeletedFeed(const std::shared_ptr<CommunityFeed>& feed);
    void runMoreEntry(const std::string& key, const std::shared_ptr<CommunityFeed>& feed);
    std::optional<lx::IndexPath> indexPathOfCell(lx::View& cell) const;

    Styles feedStyleList_;
    std::shared_ptr<lx::Button> editButton_;
    std::shared_ptr<KXComShareCollectionView> shareListView_;
    std::shared_ptr<CommunityFeed> selectedFeed_;
    std::vector<MoreEntry> sheetEntries_;
    // The open delete question's delegate (the alert holds it weakly).
    std::shared_ptr<lx::AlertViewDelegate> deleteQuestion_;
    // A changed profile (the login user's new avatar or name) redraws the rows showing it.
    std::optional<lx::NotificationCenter::Token> profileObserver_;
};
