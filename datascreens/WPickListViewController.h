#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "toolkit/WBaseViewController.h"

namespace lx {
class TableView;
}

// The lineup-type, play-time and rank pickers: a title and one plain row of text per choice.
// A tapped row goes to the subclass, which reports its value to its delegate; the delegate pops
// the picker.
class WPickListViewController : public WBaseViewController,
                                public lx::TableViewDataSource,
                                public lx::TableViewDelegate {
public:
    // The rows' texts, top to bottom.
    const std::vector<std::string>& array() const { return array_; }
    const std::shared_ptr<lx::TableView>& table() const { return table_; }

    // Builds the table under the navigation bar.
    void setut_view();

    // lx::TableViewDataSource
    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;

    // lx::TableViewDelegate
    void did_select_row_at(lx::TableView& table, const lx::IndexPath& index_path) override;

protected:
    WPickListViewController(std::string title, std::vector<std::string> rows);

    void view_did_load() override;

    // Row `row` (one of array()'s) was tapped.
    virtual void did_pick_row(size_t row) = 0;

private:
    std::string title_;
    std::vector<std::string> array_;
    std::shared_ptr<lx::TableView> table_;
};
