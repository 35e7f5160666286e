/*
 * Shows the likes the login user received. view_did_load sets the request and starts the first
 * load itself. Each like becomes a LikeRow with its time, a preview text of its post and a fixed
 * height chosen by whether the preview shows a picture. rows_ and the base dataArray are kept
 * parallel. Cached items and the first page replace the rows, and each further page is appended.
 */
#include "community/messages/KXComLikeTableViewController.h"

#include <nlohmann/json.hpp>

#include "community/feeds/KXComMutiText.h"
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "community/messages/KXComNoticeNavigation.h"
#include "community/messages/KXComNoticePreview.h"
#include "community/messages/KXComSysLikeTableViewCell.h"
#include "community/messages/KXComUnreadReset.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunityLike.h"
#include "services/community/CommunityListRequests.h"

void KXComLikeTableViewController::view_did_load() {
    KXComRequestTableViewController::view_did_load();
    KXComAddition::setForumUITitle(*this,
                                   KXComResources::string("kx_com_receivedLike", "收到的赞"));
    // The request is set here rather than at construction. Auto start is turned off before the
    // load this method starts itself.
    fetchRequest = std::make_shared<ReceivedLikesListRequest>(kPageSize);
    isAutoStartLoadData = false;
    loadAllData_fromServer(nullptr, nullptr);
}

KXComLikeTableViewController::LikeRow KXComLikeTableViewController::likeDictDictionaryWithLike(
    const std::shared_ptr<CommunityLike>& like) const {
    const double width = tableView()->bounds().width();
    // A null like gives a null post and an empty time; the preview is still built from the null
    // post.
    const auto feed = like ? like->feed : nullptr;
    LikeRow row;
    row.like = like;
    row.creat_time = like ? timeTextFromDateString(like->create_time) : std::string();
    row.feedMutiText =
        KXComNoticePreview::feedText(feed, width, KXComTools::colorWithHexString("A5A5A5"));
    // The height depends only on whether the preview shows a picture, never on text length.
    row.totalHeight = KXComNoticePreview::showsPicture(feed) ? kTallRow : kShortRow;
    return row;
}

std::vector<KXComLikeTableViewController::LikeRow>
KXComLikeTableViewController::likeModelListWithLikes(
    const std::optional<CommunityItems>& likes) const {
    std::vector<LikeRow> rows;
    // A missing page gives no rows, and items that are not likes are skipped.
    if (!likes)
        return rows;
    for (const auto& item : *likes) {
        if (auto like = std::dynamic_pointer_cast<CommunityLike>(item))
            rows.push_back(likeDictDictionaryWithLike(like));
    }
    return rows;
}

void KXComLikeTableViewController::setRows(std::vector<LikeRow> rows) {
    // Replaces both rows_ and dataArray, keeping them the same length and order.
    rows_ = std::move(rows);
    dataArray.clear();
    for (const auto& row : rows_)
        dataArray.push_back(row.like);
}

void KXComLikeTableViewController::appendRows(const std::vector<LikeRow>& rows) {
    // Adds to both lists in the same order, so an index into one matches the other.
    for (const auto& row : rows) {
        rows_.push_back(row);
        dataArray.push_back(row.like);
    }
}

std::optional<double> KXComLikeTableViewController::height_for_row_at(
    lx::TableView&,
    const lx::IndexPath& index_path) {
    // Rows outside rows_ get height 0.
    if (index_path.row < 0 || index_path.row >= static_cast<int>(rows_.size()))
        return 0.0;
    // The stored height is used as it is, with no added spacing.
    return rows_[index_path.row].totalHeight;
}

std::shared_ptr<lx::TableViewCell> KXComLikeTableViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = std::dynamic_pointer_cast<KXComSysLikeTableViewCell>(
        table.dequeue_reusable_cell(KXComSysLikeTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = lx::View::make<KXComSysLikeTableViewCell>(
            lx::TableViewCellStyle::Default, KXComSysLikeTableViewCell::kReuseIdentifier,
            lx::Size(table.bounds().width(), table.row_height()));
        cell->set_selection_style(lx::TableViewCellSelectionStyle::None);
    }
    // The delegate is set on every dequeue, so a reused cell sends its taps to this list.
    cell->delegate = std::static_pointer_cast<KXComLikeTableViewController>(shared_from_this());
    if (index_path.row >= 0 && index_path.row < static_cast<int>(rows_.size())) {
        const LikeRow& row = rows_[index_path.row];
        // Likes pass no comment text, only the time and the post preview.
        cell->reloadCellWithObj_timeString_mutiText_feedMutiText(row.like, row.creat_time, nullptr,
                                                                 row.feedMutiText);
    }
    return cell;
}

void KXComLikeTableViewController::handleCoreDataDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>&,
    Finish finish) {
    // A non-empty cache replaces the rows; an empty one leaves them.
    if (items && !items->empty())
        setRows(likeModelListWithLikes(items));
    finish();
}

void KXComLikeTableViewController::handleServerDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>& error,
    Finish finish) {
    if (!error) {
        // The first error-free page clears the unread like count and then replaces the rows. A
        // missing page clears them.
        KXComUnreadReset::clearAfterFirstPage(&CommunityUnreadCounts::notiByLikeCount, error);
        setRows(likeModelListWithLikes(items));
    }
    finish();
}

void KXComLikeTableViewController::handleLoadMoreDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>& error,
    Finish finish) {
    // A further page is appended only when it arrived without an error; finish runs in every case.
    if (!error && items)
        appendRows(likeModelListWithLikes(items));
    finish();
}

void KXComLikeTableViewController::customObj_clickOnFeedText(
    lx::View&,
    const std::shared_ptr<CommunityFeed>& feed) {
    // Taps on a preview, user, topic or link are passed to KXComNoticeNavigation from this
    // controller.
    KXComNoticeNavigation::openFeed(*this, feed);
}

void KXComLikeTableViewController::customObj_clickOnUser(
    lx::View&,
    const std::shared_ptr<CommunityUser>& user) {
    KXComNoticeNavigation::openUser(*this, user);
}

void KXComLikeTableViewController::customObj_clickOnTopic(
    lx::View&,
    const std::shared_ptr<CommunityTopic>& topic) {
    KXComNoticeNavigation::openTopic(*this, topic);
}

void KXComLikeTableViewController::customObj_clickOnURL(lx::View&, const std::string& url) {
    KXComNoticeNavigation::openUrl(*this, url);
}
