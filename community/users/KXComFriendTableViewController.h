#pragma once

#include <functional>
#include <memory>

#include "community/foundation/KXComRequestTableViewController.h"

class CommunityUser;
class KXComFriendTableViewCell;

// "我的好友": the users the login user follows, avatar and name. A tap hands the user to the
// opener's block (when there is one) and pops the list. The post editor picks mentions with it.
class KXComFriendTableViewController : public KXComRequestTableViewController {
public:
    using Completion = std::function<void(const std::shared_ptr<CommunityUser>& user)>;

    static std::shared_ptr<KXComFriendTableViewController> initWithUserSelectedComplectionBlock(
        Completion completion);

    const char* class_name() const override { return "KXComFriendTableViewController"; }

    Completion complectionBlock;

    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    void did_select_row_at(lx::TableView& table, const lx::IndexPath& index_path) override;

    static constexpr int kPageSize = 20;
    static constexpr double kRowHeight = 66;

protected:
    void view_did_load() override;

private:
    std::shared_ptr<CommunityUser> user_at(int row) const;
    void relayoutCellWithIndexPath_cell(const lx::IndexPath& index_path,
                                        KXComFriendTableViewCell& cell);
};
