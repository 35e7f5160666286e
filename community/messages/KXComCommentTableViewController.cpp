/*
 * Turns comment pages into CommentRow entries that are laid out once (text, post preview and
 * height). setRows keeps rows_ and the base dataArray in step, and the table callbacks read only
 * rows_. Cached items are appended to the current rows, the first server page replaces them, and
 * each further page is appended. The reply button opens a shared comment bar. Its send handler
 * posts a reply and puts it at the top when it belongs to this list.
 */
#include "community/messages/KXComCommentTableViewController.h"

#include <cfloat>

#include <nlohmann/json.hpp>

#include "community/editors/KXComCommentEditView.h"
#include "community/feeds/KXComMutiText.h"
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXComTools.h"
#include "community/messages/KXComNoticeNavigation.h"
#include "community/messages/KXComNoticePreview.h"
#include "community/messages/KXComSysCommentCell.h"
#include "community/messages/KXComUnreadReset.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "services/community/CommunityComment.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"
#include "services/community/CommunityWriteRequests.h"

namespace {

constexpr const char* kCellIdentifier = "cellId";
constexpr const char* kCommentChangedNotification = "kKXComCommentOperationFinishNotification";

}  // namespace

KXComCommentTableViewController::KXComCommentTableViewController(
    std::shared_ptr<CommunityListRequest> request)
    : KXComRequestTableViewController(std::move(request)) {}

bool KXComCommentTableViewController::isSentList() const {
    // Which list this is comes from the request's dynamic type; any other request counts as the
    // received list.
    return std::dynamic_pointer_cast<SentCommentsListRequest>(fetchRequest) != nullptr;
}

void KXComCommentTableViewController::view_did_load() {
    KXComRequestTableViewController::view_did_load();
    KXComAddition::setForumUITitle(*this, KXComResources::string("kx_com_comment", "评论"));
}

KXComCommentTableViewController::CommentRow
KXComCommentTableViewController::commentDictionaryWithComment(
    const std::shared_ptr<CommunityComment>& comment) const {
    // Rows are laid out for the table's width at the moment the page arrives.
    const double width = tableView()->bounds().width();
    CommentRow row;
    row.comment = comment;
    row.creat_time = timeTextFromDateString(comment->create_time);
    // A comment without content keeps this base height and gets no text.
    double comment_height = 66;
    if (!comment->content.empty()) {
        std::string text;
        KXComMutiText::CheckWords words;
        // A reply reads "回复@name:" followed by the content. The "@name" part is passed to the text
        // as a check word.
        if (comment->reply_user) {
            const std::string mention = "@" + comment->reply_user->name;
            text = KXComResources::string("kx_com_replyComment", "回复") + mention + ":";
            words.push_back(mention);
        }
        text += comment->content;
        // Sent rows give the text 12 points more width than received rows.
        const double text_width = isSentList() ? width - 69 : width - 81;
        row.commentMutiText =
            KXComMutiText::mutiTextWithSize_font_string_lineSpace_checkWords_textColor(
                lx::Size(text_width, FLT_MAX), KXComResources::font(14), text, 2, words,
                KXComTools::colorWithHexString("#666666"));
        // Example: text 60 high makes the comment part 112.
        comment_height = row.commentMutiText->textSize().height + 52;
    }
    row.feedMutiText = KXComNoticePreview::feedText(comment->feed, width,
                                                    KXComTools::colorWithHexString("#999999"));
    const double box = KXComNoticePreview::showsPicture(comment->feed)
                           ? KXComNoticePreview::kTallBoxHeight
                           : KXComNoticePreview::kShortBoxHeight;
    // Example: 112 plus a short or tall preview box plus 10 gives the row's total height.
    row.totalHeight = comment_height + box + 10;
    return row;
}

std::optional<std::vector<KXComCommentTableViewController::CommentRow>>
KXComCommentTableViewController::handleServerCommentModlesWithCommentData(
    const std::optional<CommunityItems>& data) const {
    // A missing or empty page gives nothing, so callers leave the rows alone. Items that are not
    // comments are skipped, which can still yield an empty vector.
    if (!data || data->empty())
        return std::nullopt;
    std::vector<CommentRow> rows;
    for (const auto& item : *data) {
        if (auto comment = std::dynamic_pointer_cast<CommunityComment>(item))
            rows.push_back(commentDictionaryWithComment(comment));
    }
    return rows;
}

std::optional<std::vector<KXComCommentTableViewController::CommentRow>>
KXComCommentTableViewController::commentModlesWithCommentData(
    const std::optional<CommunityItems>& data) const {
    auto added = handleServerCommentModlesWithCommentData(data);
    if (!added)
        return std::nullopt;
    // The current rows are copied, so rows_ changes only when the result is passed to setRows.
    std::vector<CommentRow> rows = rows_;
    rows.insert(rows.end(), added->begin(), added->end());
    return rows;
}

// rows_ and dataArray keep the same length and order. The comments page's empty check reads
// dataArray.
void KXComCommentTableViewController::setRows(std::vector<CommentRow> rows) {
    rows_ = std::move(rows);
    dataArray.clear();
    for (const auto& row : rows_)
        dataArray.push_back(row.comment);
}

void KXComCommentTableViewController::handleCoreDataDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>&,
    Finish finish) {
    // Cached comments are added after the rows already shown; an empty cache changes nothing.
    if (auto rows = commentModlesWithCommentData(items))
        setRows(std::move(*rows));
    finish();
}

void KXComCommentTableViewController::handleServerDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>& error,
    Finish finish) {
    // On an error the rows stay as they were; finish runs in every case.
    if (!error) {
        // Received comments are what the count counts: the sent list leaves it.
        if (!isSentList())
            KXComUnreadReset::clearAfterFirstPage(&CommunityUnreadCounts::notiByCommentCount,
                                                  error);
        // The first page replaces all rows, and a missing or empty page clears them.
        setRows(
            handleServerCommentModlesWithCommentData(items).value_or(std::vector<CommentRow>{}));
    }
    finish();
}

void KXComCommentTableViewController::handleLoadMoreDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>& error,
    Finish finish) {
    if (!error) {
        // A further page is appended; an empty one leaves the rows.
        if (auto rows = commentModlesWithCommentData(items))
            setRows(std::move(*rows));
    }
    finish();
}

std::optional<double> KXComCommentTableViewController::height_for_row_at(
    lx::TableView&,
    const lx::IndexPath& index_path) {
    // Rows outside rows_ get height 0.
    if (index_path.row < 0 || index_path.row >= static_cast<int>(rows_.size()))
        return 0.0;
    // Five points of spacing are added to each row's laid-out height.
    return static_cast<float>(rows_[index_path.row].totalHeight) + 5;
}

std::shared_ptr<lx::TableViewCell> KXComCommentTableViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = std::dynamic_pointer_cast<KXComSysCommentCell>(
        table.dequeue_reusable_cell(kCellIdentifier));
    if (!cell) {
        cell = lx::View::make<KXComSysCommentCell>(
            lx::TableViewCellStyle::Default, kCellIdentifier,
            lx::Size(table.bounds().width(), table.row_height()));
        cell->set_selection_style(lx::TableViewCellSelectionStyle::None);
    }
    // The delegate is set on every dequeue, so a reused cell sends its taps to this list.
    cell->delegate = std::static_pointer_cast<KXComCommentTableViewController>(shared_from_this());
    // On the sent list the reply button is hidden.
    if (isSentList())
        cell->replyButton()->set_hidden(true);
    if (index_path.row >= 0 && index_path.row < static_cast<int>(rows_.size())) {
        const CommentRow& row = rows_[index_path.row];
        cell->reloadCellWithObj_timeString_mutiText_feedMutiText(
            row.comment, row.creat_time, row.commentMutiText, row.feedMutiText);
    }
    return cell;
}

void KXComCommentTableViewController::postComment_comment_feed(
    const std::string& text,
    const std::shared_ptr<CommunityComment>& comment,
    const std::shared_ptr<CommunityFeed>& feed) {
    // Nothing is sent without a post or when the text is only whitespace.
    if (!feed || lx::Text::trim_whitespace(text).empty())
        return;
    // The closure holds a strong reference, so the list stays alive until the request answers.
    auto self = std::static_pointer_cast<KXComCommentTableViewController>(shared_from_this());
    CommunityWriteRequests::commentFeed(
        feed, text, comment, {}, {},
        [self, comment, feed](std::shared_ptr<CommunityComment> reply,
                              std::optional<lx::Error> error) {
            // A failed request only shows a toast: no row is added, the table is not reloaded and
            // nothing is posted.
            if (error) {
                KXComShowToast::showFetchResultTipWithError(error);
                return;
            }
            // A reply is the login user's own comment: it belongs to the sent list, and to
            // the received list only when it answers the user's own comment.
            const bool own = comment && comment->creator &&
                             comment->creator->uid == CommunitySession::shareInstance().uid();
            // Before its first page the list leaves the reply to that page.
            if (reply && !self->awaitsFirstLoad() && (self->isSentList() || own)) {
                // The reply is laid out and placed above every existing row.
                std::vector<CommentRow> rows{self->commentDictionaryWithComment(reply)};
                rows.insert(rows.end(), self->rows_.begin(), self->rows_.end());
                self->setRows(std::move(rows));
            }
            // Every successful reply reloads the table and posts the change notification with the
            // post, even when no row was added.
            self->tableView()->reload_data();
            lx::NotificationCenter::default_center().post(kCommentChangedNotification, feed);
        });
}

void KXComCommentTableViewController::customObj_clickOnComment_feed(
    lx::View&,
    const std::shared_ptr<CommunityComment>& comment,
    const std::shared_ptr<CommunityFeed>& feed) {
    if (!comment)
        return;
    // The comment bar is made over the key window on the first tap and kept. Without an
    // application or a window nothing is shown.
    if (!commentEditView_) {
        auto application = lx::Application::shared();
        auto window = application ? application->key_window() : nullptr;
        if (!window)
            return;
        commentEditView_ = KXComCommentEditView::initWithSuperView(window);
    }
    std::weak_ptr<KXComCommentTableViewController> weak =
        std::static_pointer_cast<KXComCommentTableViewController>(shared_from_this());
    // The send handler is replaced on each tap, so text goes to the comment tapped last. It holds
    // a weak reference to this list.
    commentEditView_->setSendCommentHandler([weak, comment, feed](const std::string& text) {
        if (auto self = weak.lock())
            self->postComment_comment_feed(text, comment, feed);
    });
    commentEditView_->presentEditView();
    const std::string name = comment->creator ? comment->creator->name : std::string();
    // The placeholder names the comment's creator, or is just "回复" when there is none.
    commentEditView_->commentTextField()->set_placeholder("回复" + name);
}

void KXComCommentTableViewController::customObj_clickOnFeedText(
    lx::View&,
    const std::shared_ptr<CommunityFeed>& feed) {
    // Taps on a preview, user, topic or link are passed to KXComNoticeNavigation from this
    // controller.
    KXComNoticeNavigation::openFeed(*this, feed);
}

void KXComCommentTableViewController::customObj_clickOnUser(
    lx::View&,
    const std::shared_ptr<CommunityUser>& user) {
    KXComNoticeNavigation::openUser(*this, user);
}

void KXComCommentTableViewController::customObj_clickOnTopic(
    lx::View&,
    const std::shared_ptr<CommunityTopic>& topic) {
    KXComNoticeNavigation::openTopic(*this, topic);
}

void KXComCommentTableViewController::customObj_clickOnURL(lx::View&, const std::string& url) {
    KXComNoticeNavigation::openUrl(*this, url);
}
