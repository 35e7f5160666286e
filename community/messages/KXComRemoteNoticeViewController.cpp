/*
 * Lists the administrator notices page by page and keeps a laid-out text for each notice in
 * styleViewList_, index for index with dataArray, so that row heights and cells can use both.
 * Layout happens once for each page that arrives, not on every redraw. Cached items replace the
 * rows only when there are some. A server page replaces them only when it has no error, and a
 * later page is appended to both lists. The screen starts the first load itself, and that load's
 * completion passes its error on to the unread reset.
 */
#include "community/messages/KXComRemoteNoticeViewController.h"

#include <cfloat>

#include "community/feeds/KXComMutiText.h"
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "community/messages/KXComSysNotificationCell.h"
#include "community/messages/KXComUnreadReset.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityNotification.h"

void KXComRemoteNoticeViewController::view_did_load() {
    KXComRequestTableViewController::view_did_load();
    // Drops texts left from an earlier load before the first page arrives.
    styleViewList_.clear();
    KXComAddition::setTitleViewWithTitle(
        *this, KXComResources::string("manager_notification", "管理员通知"));
    fetchRequest = std::make_shared<SystemNoticesListRequest>(kPageSize);
    // The screen starts its own load, which carries the unread reset.
    isAutoStartLoadData = false;
    // The completion runs once the first load ends, and its error decides whether the
    // administrator count is cleared.
    loadAllData_fromServer(nullptr, [](const std::optional<CommunityItems>&, bool,
                                       const std::optional<lx::Error>& error) {
        KXComUnreadReset::clearAfterFirstPage(&CommunityUnreadCounts::notiByAdministratorCount,
                                              error);
    });
}

std::vector<std::shared_ptr<KXComMutiText>>
KXComRemoteNoticeViewController::styleViewListWithNotifications(
    const CommunityItems& notifications) const {
    std::vector<std::shared_ptr<KXComMutiText>> texts;
    // The text column is the table width less 60, e.g. 375 → 315. Its height is unbounded, so each
    // layout takes the full height of its text.
    const double width = tableView()->bounds().width() - 50 - 10;
    // One text is made per item even when the cast fails, giving an empty text, so the result
    // always matches the items in count and order.
    for (const auto& item : notifications) {
        auto notice = std::dynamic_pointer_cast<CommunityNotification>(item);
        texts.push_back(KXComMutiText::mutiTextWithSize_font_string_lineSpace_checkWords_textColor(
            lx::Size(width, FLT_MAX), KXComResources::font(13),
            notice ? notice->content : std::string(), 2, {},
            KXComTools::colorWithHexString("#999999")));
    }
    return texts;
}

void KXComRemoteNoticeViewController::replaceRows(const CommunityItems& items) {
    // Both lists are replaced together so an index still means the same notice in each.
    styleViewList_ = styleViewListWithNotifications(items);
    dataArray = items;
}

int KXComRemoteNoticeViewController::number_of_rows_in_section(lx::TableView&, int) {
    // The shorter list bounds the row count, so no row asks for an entry one list lacks.
    return static_cast<int>(std::min(dataArray.size(), styleViewList_.size()));
}

std::optional<double> KXComRemoteNoticeViewController::height_for_row_at(
    lx::TableView&,
    const lx::IndexPath& index_path) {
    // A row with no laid-out text gets zero height.
    if (index_path.row < 0 || index_path.row >= static_cast<int>(styleViewList_.size()))
        return 0.0;
    // The text height plus a fixed 52.5, e.g. a 36-point text gives an 88.5-point row.
    return styleViewList_[index_path.row]->textSize().height + 22.5 + 30;
}

std::shared_ptr<lx::TableViewCell> KXComRemoteNoticeViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = std::dynamic_pointer_cast<KXComSysNotificationCell>(
        table.dequeue_reusable_cell(KXComSysNotificationCell::kReuseIdentifier));
    if (!cell) {
        cell = lx::View::make<KXComSysNotificationCell>(lx::TableViewCellStyle::Default,
                                                        table.bounds().width());
        cell->set_selection_style(lx::TableViewCellSelectionStyle::None);
    }
    // A negative row converts to a huge value and fails both checks, so the cell keeps what it
    // showed before.
    const auto row = static_cast<size_t>(index_path.row);
    if (row < dataArray.size() && row < styleViewList_.size())
        cell->reloadCellWithNotification_styleView_viewWidth(
            std::dynamic_pointer_cast<CommunityNotification>(dataArray[row]), styleViewList_[row],
            table.bounds().width());
    return cell;
}

void KXComRemoteNoticeViewController::handleCoreDataDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>&,
    Finish finish) {
    // An empty or absent cache leaves the rows already shown in place.
    if (items && !items->empty())
        replaceRows(*items);
    finish();
}

void KXComRemoteNoticeViewController::handleServerDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>& error,
    Finish finish) {
    // On an error the current rows stay; finish is called in every case so the base class can end
    // the load.
    if (!error && items)
        replaceRows(*items);
    finish();
}

void KXComRemoteNoticeViewController::handleLoadMoreDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>& error,
    Finish finish) {
    if (!error && items) {
        // The new page is laid out before anything is appended, so both lists grow by the same
        // count.
        auto texts = styleViewListWithNotifications(*items);
        styleViewList_.insert(styleViewList_.end(), texts.begin(), texts.end());
        dataArray.insert(dataArray.end(), items->begin(), items->end());
    }
    finish();
}
