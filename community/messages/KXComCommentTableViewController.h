#pragma once

#include <memory>
#include <string>
#include <vector>

#include "community/feeds/KXComClickActionDelegate.h"
#include "community/foundation/KXComRequestTableViewController.h"

class KXComCommentEditView;
class KXComMutiText;

// One list of the comments page: the comments the login user received, or the ones the user
// wrote, as the request says. Rows show the comment and a preview of its post; on the received
// list a reply button answers a comment through the comment bar. The received list's first
// page without an error clears the unread comment count.
class KXComCommentTableViewController : public KXComRequestTableViewController,
                                        public KXComClickActionDelegate {
public:
    static constexpr int kPageSize = 20;

    // A comment as its row shows it, laid out once when its page arrives.
    struct CommentRow {
        std::shared_ptr<CommunityComment> comment;
        std::string creat_time;
        std::shared_ptr<KXComMutiText> commentMutiText;  // none for a comment without content
        std::shared_ptr<KXComMutiText> feedMutiText;
        double totalHeight = 0;
    };

    // initWithFetchRequest: a ReceivedCommentsListRequest or a SentCommentsListRequest.
    explicit KXComCommentTableViewController(std::shared_ptr<CommunityListRequest> request);
    const char* class_name() const override { return "KXComCommentTableViewController"; }

    bool isSentList() const;
    const std::vector<CommentRow>& rows() const { return rows_; }

    // The current rows followed by a row for each comment; nothing unless `data` has items.
    std::optional<std::vector<CommentRow>> commentModlesWithCommentData(
        const std::optional<CommunityItems>& data) const;
    // The same without the current rows.
    std::optional<std::vector<CommentRow>> handleServerCommentModlesWithCommentData(
        const std::optional<CommunityItems>& data) const;
    CommentRow commentDictionaryWithComment(const std::shared_ptr<CommunityComment>& comment) const;

    // The reply button of a received row: the comment bar over the key window, made on the first
    // reply and kept, sends its text as a reply to that row's comment.
    void customObj_clickOnComment_feed(lx::View&,
                                       const std::shared_ptr<CommunityComment>& comment,
                                       const std::shared_ptr<CommunityFeed>& feed) override;
    const std::shared_ptr<KXComCommentEditView>& commentEditView() const {
        return commentEditView_;
    }

    // Sends `text` as a reply to `comment` on `feed`; blank text is refused.
    void postComment_comment_feed(const std::string& text,
                                  const std::shared_ptr<CommunityComment>& comment,
                                  const std::shared_ptr<CommunityFeed>& feed);

    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    std::optional<double> height_for_row_at(lx::TableView& table,
                                            const lx::IndexPath& index_path) override;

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

    void customObj_clickOnFeedText(lx::View&, const std::shared_ptr<CommunityFeed>& feed) override;
    void customObj_clickOnUser(lx::View&, const std::shared_ptr<CommunityUser>& user) override;
    void customObj_clickOnTopic(lx::View&, const std::shared_ptr<CommunityTopic>& topic) override;
    void customObj_clickOnURL(lx::View&, const std::string& url) override;

protected:
    void view_did_load() override;

private:
    void setRows(std::vector<CommentRow> rows);

    std::vector<CommentRow> rows_;
    std::shared_ptr<KXComCommentEditView> commentEditView_;
};
