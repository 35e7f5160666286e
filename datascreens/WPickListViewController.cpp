#include "datascreens/WPickListViewController.h"

#include <utility>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace {

const char* const kCellId = "cell";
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
    table_ = lx::View::make<lx::TableView>(
        lx::Rect(0, kTableTop, bounds.width(), bounds.height() - kTableTop),
        lx::TableViewStyle::Plain);
    table_->set_background_color(lx::Color::clear());
    table_->set_autoresizing_mask(lx::AutoresizingFlexibleHeight);
    table_->set_separator_style(lx::TableViewCellSeparatorStyle::None);
    auto self = std::static_pointer_cast<WPickListViewController>(shared_from_this());
    table_->set_data_source(std::weak_ptr<lx::TableViewDataSource>(self));
    table_->set_delegate(std::weak_ptr<lx::TableViewDelegate>(self));
    view()->add_subview(table_);
}

int WPickListViewController::number_of_rows_in_section(lx::TableView&, int) {
    return static_cast<int>(array_.size());
}

std::shared_ptr<lx::TableViewCell> WPickListViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = table.dequeue_reusable_cell(kCellId);
    if (!cell) {
        cell = lx::View::make<lx::TableViewCell>(lx::TableViewCellStyle::Default, kCellId);
        cell->set_selection_style(lx::TableViewCellSelectionStyle::None);
    }
    const size_t row = static_cast<size_t>(index_path.row);
    cell->text_label()->set_text(row < array_.size() ? array_[row] : std::string());
    return cell;
}

void WPickListViewController::did_select_row_at(lx::TableView&, const lx::IndexPath& index_path) {
    const size_t row = static_cast<size_t>(index_path.row);
    if (index_path.row < 0 || row >= array_.size())
        return;
    // The delegate pops this picker, which may be its last owner.
    auto keep = shared_from_this();
    did_pick_row(row);
}
