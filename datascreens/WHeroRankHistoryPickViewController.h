#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "datascreens/WHeroRankHistoryPickDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "toolkit/WBaseViewController.h"

namespace lx {
class TableView;
}

// The listed rank statistics files, one row each with a check mark at the one the ranking
// shows. Tapping another row reports it to the delegate and leaves the screen; tapping the
// checked one does nothing. The opener sets the list, the current entry and the delegate before
// pushing it; the screen never reads the history itself.
class WHeroRankHistoryPickViewController : public WBaseViewController,
                                           public lx::TableViewDataSource,
                                           public lx::TableViewDelegate {
public:
    const char* class_name() const override { return "WHeroRankHistoryPickViewController"; }

    const std::vector<nlohmann::json>& array_show() const { return array_show_; }
    void set_array_show(std::vector<nlohmann::json> entries) { array_show_ = std::move(entries); }
    const std::optional<nlohmann::json>& dic_cur_sel() const { return dic_cur_sel_; }
    void set_dic_cur_sel(std::optional<nlohmann::json> entry) { dic_cur_sel_ = std::move(entry); }
    void set_delegate(std::weak_ptr<WHeroRankHistoryPickDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<lx::TableView>& table() const { return table_; }

    void setup_view();

    // lx::TableViewDataSource
    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;

    // lx::TableViewDelegate
    std::optional<double> height_for_row_at(lx::TableView& table,
                                            const lx::IndexPath& index_path) override;
    void did_select_row_at(lx::TableView& table, const lx::IndexPath& index_path) override;

protected:
    void view_did_load() override;

private:
    bool is_current(size_t row) const;

    std::vector<nlohmann::json> array_show_;
    std::optional<nlohmann::json> dic_cur_sel_;
    std::weak_ptr<WHeroRankHistoryPickDelegate> delegate_;
    std::shared_ptr<lx::TableView> table_;
};
