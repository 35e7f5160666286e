#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "community/foundation/KXComViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NetworkActivityIndicator.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

namespace lx {
class TableView;
}

// "消息": one row for each kind of notice the community keeps for the login user (comments,
// likes, mentions, administrator notices, private letters), each with a red dot while the
// session counts unread notices of that kind. A row opens that kind's list. The counts are read
// again on every table reload: on appearing, when the application comes back to the
// foreground (after asking the service for fresh counts) and when the counts were refreshed.
class KXComNoticeSystemViewController : public KXComViewController,
                                        public lx::TableViewDataSource,
                                        public lx::TableViewDelegate {
public:
    enum Row { CommentRow, LikeRow, MentionRow, AdministratorRow, PrivateLetterRow, RowCount };
    static constexpr double kRowHeight = 65;
    static constexpr int kPageSize = 20;

    KXComNoticeSystemViewController() = default;
    ~KXComNoticeSystemViewController() override;
    const char* class_name() const override { return "KXComNoticeSystemViewController"; }

    const std::vector<std::string>& titles() const { return titles_; }
    const std::vector<std::string>& images() const { return images_; }
    const std::shared_ptr<lx::TableView>& tableView() const { return tableView_; }

    // Asks the service for fresh unread counts, then reloads the table.
    void refreshMessageData();
    void reloadData();

    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    void did_select_row_at(lx::TableView& table, const lx::IndexPath& index_path) override;

protected:
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_will_disappear(bool animated) override;

private:
    std::weak_ptr<KXComNoticeSystemViewController> weakSelf();
    bool hasUnread(int row) const;
    std::shared_ptr<lx::ViewController> screenForRow(int row);
    void stopObserving();

    std::vector<std::string> titles_;
    std::vector<std::string> images_;
    std::shared_ptr<lx::TableView> tableView_;
    std::vector<lx::NotificationCenter::Token> observers_;
    std::vector<lx::NetworkActivityIndicator::Activity> configActivities_;
};
