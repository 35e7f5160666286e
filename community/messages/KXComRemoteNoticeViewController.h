/*
 * Declares the administrator-notice screen, which keeps beside the base class's dataArray a list
 * of laid-out notice texts. Row count, row height and cell filling all read those two lists by the
 * same index.
 */
#pragma once

#include <memory>
#include <vector>

#include "community/foundation/KXComRequestTableViewController.h"

class CommunityNotification;
class KXComMutiText;

// "管理员通知": the notices the administrators sent to the login user, in the service's order.
// Loading the first page without an error clears the administrator-notice unread count.
class KXComRemoteNoticeViewController : public KXComRequestTableViewController {
public:
    // Passed to the list request as the number of notices per page.
    static constexpr int kPageSize = 20;

    KXComRemoteNoticeViewController() = default;
    const char* class_name() const override { return "KXComRemoteNoticeViewController"; }

    // The laid-out text of each row, in step with dataArray.
    const std::vector<std::shared_ptr<KXComMutiText>>& styleViewList() const {
        return styleViewList_;
    }
    // Lays out one text per item, with an empty text for an item that is not a notice, using the
    // current table width.
    std::vector<std::shared_ptr<KXComMutiText>> styleViewListWithNotifications(
        const CommunityItems& notifications) const;

    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    // Reads the laid-out text height for the row, so a row's height needs no layout of its own.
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

protected:
    void view_did_load() override;

private:
    // Replaces the texts and dataArray in one step, keeping them aligned.
    void replaceRows(const CommunityItems& items);

    // Grows and is replaced only together with dataArray.
    std::vector<std::shared_ptr<KXComMutiText>> styleViewList_;
};
