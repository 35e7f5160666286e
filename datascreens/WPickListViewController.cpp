/*
 * Runs the shared small text pickers. view_did_load adds the navigation bar, the back button and a
 * separator-less table, and this controller acts as that table's data source and delegate. Each
 * row shows one string from the choices. A tap on a row in range is handed to the subclass through
 * did_pick_row.
 */
#include "datascreens/WPickListViewController.h"

#include <utility>

#include "datascreens/WPlainTable.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace {

// The small pickers' tables start a little below the 44-point bar.
constexpr double kTableTop = 50;

}  // namespace

WPickListViewController::WPickListViewController(std::string title, std::vector<std::string> rows)
    : title_(std::move(title)), array_(std::move(rows)) {}

void WPickListViewController::view_did_load() {
    WBaseViewController::view_did_load();
    setupNavBarView(title_);
    setupLeftBtn();
    setut_view();
}

void WPickListViewController::setut_view() {
    const lx::Rect bounds = view()->bounds();
    // The table fills the view from 50 points down, so its height is the view's height minus 50.
    table_ = WPlainTable::add(std::static_pointer_cast<WPickListViewController>(shared_from_this()),
                              lx::Rect(0, kTableTop, bounds.width(), bounds.height() - kTableTop),
                              lx::TableViewCellSeparatorStyle::None);
}

int WPickListViewController::number_of_rows_in_section(lx::TableView&, int) {
    return static_cast<int>(array_.size());
}

std::shared_ptr<lx::TableViewCell> WPickListViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = WPlainTable::text_cell(table);
    const size_t row = static_cast<size_t>(index_path.row);
    // A row outside the array shows empty text instead of reading out of range.
    cell->text_label()->set_text(row < array_.size() ? array_[row] : std::string());
    return cell;
}

void WPickListViewController::did_select_row_at(lx::TableView&, const lx::IndexPath& index_path) {
    const size_t row = static_cast<size_t>(index_path.row);
    // The signed check comes first because a negative row cast to size_t would become a huge
    // index.
    if (index_path.row < 0 || row >= array_.size())
        return;
    // The delegate pops this picker, which may be its last owner.
    auto keep = shared_from_this();
    // keep holds a strong reference until this call returns, so the controller outlives its own
    // call.
    did_pick_row(row);
}
