#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "community/feeds/KXComFeedTableViewController.h"
#include "community/feeds/KXComHtmlBodyCellDelegate.h"
#include "platform/foundation/NotificationCenter.h"

class CommunityComment;
class CommunityUser;
class KXComHorizonCollectionView;
class KXComHtmlFeedStyle;
struct KXComHorizonCollectionViewDelegate;
class KXComMutiText;
namespace lx {
class ImageView;
}

// The screen of one community post: the whole post in section 0, then a strip of three
// columns ("转发 n", "点赞 n", "评论 n") heading section 1, which lists the post's comments or
// the users who liked it, page by page. A bar with forward, like and comment sits on the
// window while the screen shows; the navigation bar carries a favourite star and a more
// button. The post's own row taps, its more sheet and the comment bar come from the feed list
// (KXComFeedTableViewController); the actions on the post and its comments are in
// KXComFeedDetailViewControllerActions.cpp. Main thread only.
class KXComFeedDetailViewController : public KXComFeedTableViewController,
                                      public KXComHtmlBodyCellDelegate {
public:
    // One comment row: the comment and its rich text laid out for the row.
    struct CommentEntry {
        std::shared_ptr<CommunityComment> comment;
        std::shared_ptr<KXComMutiText> text;
    };

    static constexpr int kCommentSheetTag = 10001;
    static constexpr double kHeaderHeight = 45;
    static constexpr double kLikeRowHeight = 60;
    static constexpr double kMenuHeight = 46;
    static constexpr int kPageSize = 20;
    // Columns of the strip; the forwards column is never chosen.
    static constexpr int kForwardColumn = 0;
    static constexpr int kLikeColumn = 1;
    static constexpr int kCommentColumn = 2;
    // Posted after a favourite change and after a comment was deleted (object: the post).
    static constexpr const char* kFavouritesChangedNotification =
        "kKXComFavouratesFeedOperationFinishNotification";
    static constexpr const char* kCommentChangedNotification =
        "kKXComCommentOperationFinishNotification";
    // Posted by the post editor after every created post (object: the post).
    static constexpr const char* kPostFeedResultNotification =
        "kNotificationPostFeedResultNotification";

    explicit KXComFeedDetailViewController(std::shared_ptr<CommunityFeed> feed, int show_type = 0);
    // Opened from a push message: no post yet, only the extra data ("feed_id", "comment_id").
    static std::shared_ptr<KXComFeedDetailViewController> initWithFeed_viewExtra(
        const std::shared_ptr<CommunityFeed>& feed,
        const nlohmann::json& extra);
    ~KXComFeedDetailViewController() override;
    const char* class_name() const override { return "KXComFeedDetailViewController"; }

    // How the screen was opened: kept for those who open it, read by nothing here.
    static constexpr int kShowTypePushMessage = 1;
    static constexpr int kShowTypeFeedText = 2;
    static constexpr int kShowTypeCommentButton = 3;
    int showType = 0;
    std::weak_ptr<KXComFeedOperationFinishDelegate> feedOperationFinishDelegate;

    const std::string& feedId() const { return feedId_; }
    const std::shared_ptr<CommunityFeed>& feed() const { return feed_; }
    const std::shared_ptr<KXComFeedStyle>& feedStyle() const { return feedStyle_; }
    const std::shared_ptr<KXComHtmlFeedStyle>& htmlFeedStyle() const { return htmlFeedStyle_; }
    const nlohmann::json& viewExtra() const { return viewExtra_; }
    const std::vector<CommentEntry>& commentArray() const { return commentArray_; }
    const std::vector<std::shared_ptr<CommunityUser>>& likeArray() const { return likeArray_; }
    const std::shared_ptr<CommunityListRequest>& commentRequest() const { return commentRequest_; }
    const std::shared_ptr<CommunityListRequest>& likeRequest() const { return likeRequest_; }
    const std::shared_ptr<CommunityComment>& selectedComment() const { return selectedComment_; }
    const std::shared_ptr<KXComHorizonCollectionView>& cellMenuView() const {
        return cellMenuView_;
    }
    const std::shared_ptr<lx::View>& menuView() const { return menuView_; }
    const std::shared_ptr<lx::Button>& likeBarButton() const { return likeBarButton_; }
    const std::shared_ptr<lx::Button>& collectionButton() const { return collectionButton_; }

    // Post and layout.
    void requestPostData();
    void refreshData() override;
    void resetFeedStyle();
    void resetHtmlFeedStyle();
    // A rich HTML post: media type 1 with a body.
    bool isHtmlData() const;
    double feedRowHeight() const;
    // The HTML body has loaded and been measured: its row takes the new height.
    void KXComHtmlBodyCellDidFinishLoad(KXComFeedDetailViewHtmlBodyCell&) override;

    // Rows.
    std::optional<CommentEntry> dictWithComment(
        const std::shared_ptr<CommunityObject>& record) const;
    void setCommentArrWithComments(const CommunityItems& comments);
    unsigned heightForCommentCellWithIndex(const lx::IndexPath& index_path) const;

    // The strip.
    std::string titleForColumn(int column) const;
    void didSelectColumn(int column);

    // Actions.
    void didClickOnLike();
    void didClickOnForward();
    void didClikeOnComment();
    void collectFeed(const std::shared_ptr<CommunityFeed>& feed) override;
    void displayMoreMenu();
    bool isPermission_delete_content() const;
    // The comment sheet's entries for a comment, in order, before the cancel button.
    std::vector<std::string> commentSheetEntries(const CommunityComment& comment) const;
    void clickOnCommentCell(const std::shared_ptr<CommunityComment>& comment);
    void showActionSheet_didDismissWithButtonIndex(lx::ActionSheet& sheet,
                                                   int button_index) override;
    void deleteComment();
    void spamComment();
    void replyContent_toPost_fromComment_imageList(
        const std::string& text,
        const std::shared_ptr<CommunityFeed>& feed,
        const std::shared_ptr<CommunityComment>& comment,
        const std::vector<lx::ImageRef>& images) override;
    void customObj_clickOnLikeComment(lx::View& cell,
                                      const std::shared_ptr<CommunityComment>& comment) override;
    void customObj_clickOnFeedText(lx::View&, const std::shared_ptr<CommunityFeed>&) override {}
    void feedDeletedCompletion(const lx::Notification& notification);
    // A post was sent from anywhere: the table shows the current counts and comments again.
    void postFeedCompleteSucceed();
    void will_present_action_sheet(lx::ActionSheet& sheet) override;
    // Asks the message with "取消" and "是"; the answer changes nothing. Nothing in the
    // application calls it yet; kept for a question the screen will ask.
    void showSureActionMessage(const std::string& message);

    // Table.
    int number_of_sections(lx::TableView&) override { return 2; }
    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    std::optional<double> height_for_row_at(lx::TableView& table,
                                            const lx::IndexPath& index_path) override;
    std::optional<double> height_for_header_in_section(lx::TableView&, int section) override;
    std::shared_ptr<lx::View> view_for_header_in_section(lx::TableView& table,
                                                         int section) override;

    // Pages of the comment and like columns.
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

protected:
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_did_appear(bool animated) override;
    void view_will_disappear(bool animated) override;

private:
    enum class Shown { Nothing, Comments, Likes };

    std::shared_ptr<KXComFeedDetailViewController> detail_ptr();
    void rebuildFeedLayout();
    void reloadTable();
    // dataArray follows the list that is shown.
    void show(Shown list);
    void filePage(const std::optional<CommunityItems>& items,
                  const std::optional<lx::Error>& error,
                  bool first);
    void updateLikeBarButton();
    void updateCollectionButton();
    void removeComment(const std::shared_ptr<CommunityComment>& comment);
    void tellOpenerReload(const std::shared_ptr<CommunityFeed>& feed);
    void createTopBarItems();
    void createMuneView();
    std::shared_ptr<lx::Button> createNewButtonWithImageName_title_action_frame(
        const std::string& image,
        const std::string& title,
        std::function<void(KXComFeedDetailViewController&)> action,
        lx::Rect frame);
    std::shared_ptr<lx::View> creatHeadView();
    std::shared_ptr<lx::TableViewCell> feedCellForRowAtIndexPath(lx::TableView& table,
                                                                 const lx::IndexPath& index_path);
    std::shared_ptr<lx::TableViewCell> htmlfeedCellForRowAtIndexPath(
        lx::TableView& table,
        const lx::IndexPath& index_path);
    std::shared_ptr<lx::TableViewCell> commentCellForRowAtIndexPath(
        lx::TableView& table,
        const lx::IndexPath& index_path);
    std::shared_ptr<lx::TableViewCell> likeCellForRowAtIndexPath(lx::TableView& table,
                                                                 const lx::IndexPath& index_path);

    std::string feedId_;
    std::shared_ptr<CommunityFeed> feed_;
    std::shared_ptr<KXComFeedStyle> feedStyle_;
    std::shared_ptr<KXComHtmlFeedStyle> htmlFeedStyle_;
    // The row height of the post: the layout's height adjusted for the detail row.
    double feedRowHeight_ = 0;
    nlohmann::json viewExtra_ = nlohmann::json::object();
    std::shared_ptr<lx::View> menuView_;
    std::shared_ptr<lx::Button> likeBarButton_;
    std::vector<CommentEntry> commentArray_;
    std::vector<std::shared_ptr<CommunityUser>> likeArray_;
    std::shared_ptr<CommunityListRequest> likeRequest_;
    std::shared_ptr<CommunityListRequest> commentRequest_;
    std::shared_ptr<CommunityComment> selectedComment_;
    std::shared_ptr<KXComHorizonCollectionView> cellMenuView_;
    std::shared_ptr<KXComHorizonCollectionViewDelegate> stripDelegate_;
    std::shared_ptr<lx::View> headView_;
    std::shared_ptr<lx::Button> collectionButton_;
    std::optional<lx::Rect> navigationOriginFrame_;
    Shown shown_ = Shown::Nothing;
    bool deletionReported_ = false;
    std::vector<lx::NotificationCenter::Token> observers_;
};
