#pragma once

#include "community/foundation/KXComRequestTableViewController.h"

// The login user's private conversations, one row each with an unread badge; a tap opens the
// conversation. The list changes no unread count itself: the chat does, and the rows are drawn
// again whenever the list shows again.
class KXComPrivateLetterTableViewController : public KXComRequestTableViewController {
public:
    static constexpr int kPageSize = 20;
    static constexpr double kRowHeight = 64;

    KXComPrivateLetterTableViewController() = default;
    const char* class_name() const override { return "KXComPrivateLetterTableViewController"; }

    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    void did_select_row_at(lx::TableView& table, const lx::IndexPath& index_path) override;

protected:
    void view_did_load() override;
    void view_will_appear(bool animated) override;
};
