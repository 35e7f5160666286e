/*
 * Lists the history entries the opener set and reports a newly chosen one. setup_view builds the
 * navigation bar and a table between that bar and the bottom bar, with the controller as both data
 * source and delegate. Each row shows its entry's "name", and a check mark marks the entry equal
 * to dic_cur_sel_.
 */
#include "datascreens/WHeroRankHistoryPickViewController.h"

#include "platform/foundation/Record.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace {

const char* const kCellId = "cell";

}  // namespace

void WHeroRankHistoryPickViewController::view_did_load() {
    WBaseViewController::view_did_load();
    setup_view();
}

void WHeroRankHistoryPickViewController::setup_view() {
    set_need_show_ad(false);
    setupNavBarView("王者排行历史");
    setupLeftBtn();

    const double width = view()->bounds().width();
    table_ = lx::View::make<lx::TableView>(
        lx::Rect(0, kNavBarHeight, width, kWScreenH - kNavBarHeight - kBottomBarHeight),
        lx::TableViewStyle::Plain);
    table_->set_background_color(lx::Color::clear());
    table_->set_autoresizing_mask(lx::AutoresizingFlexibleHeight);
    table_->set_separator_style(lx::TableViewCellSeparatorStyle::SingleLine);
    // The table gets only weak references. shared_from_this throws unless a shared_ptr already
    // owns the controller when the view loads.
    auto self = std::static_pointer_cast<WHeroRankHistoryPickViewController>(shared_from_this());
    table_->set_data_source(std::weak_ptr<lx::TableViewDataSource>(self));
    table_->set_delegate(std::weak_ptr<lx::TableViewDelegate>(self));
    view()->add_subview(table_);

    setup_bottom_banner();
}

bool WHeroRankHistoryPickViewController::is_current(size_t row) const {
    // Entries are compared as whole JSON values, so two entries with the same name but different
    // files are different. With no current entry, no row is checked.
    return dic_cur_sel_ && row < array_show_.size() && array_show_[row] == *dic_cur_sel_;
}

int WHeroRankHistoryPickViewController::number_of_rows_in_section(lx::TableView&, int) {
    return static_cast<int>(array_show_.size());
}

std::shared_ptr<lx::TableViewCell> WHeroRankHistoryPickViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = table.dequeue_reusable_cell(kCellId);
    if (!cell) {
        cell = lx::View::make<lx::TableViewCell>(lx::TableViewCellStyle::Default, kCellId);
        cell->set_selection_style(lx::TableViewCellSelectionStyle::None);
    }
    const size_t row = static_cast<size_t>(index_path.row);
    // A row beyond the list shows an empty name instead of failing.
    const std::string name =
        row < array_show_.size() ? lx::Record::string(array_show_[row], "name").value_or("") : "";
    cell->text_label()->set_text(name);
    cell->set_accessory_type(is_current(row) ? lx::TableViewCellAccessoryType::Checkmark
                                             : lx::TableViewCellAccessoryType::None);
    return cell;
}

std::optional<double> WHeroRankHistoryPickViewController::height_for_row_at(lx::TableView&,
                                                                            const lx::IndexPath&) {
    return 44.0;
}

void WHeroRankHistoryPickViewController::did_select_row_at(lx::TableView&,
                                                           const lx::IndexPath& index_path) {
    const size_t row = static_cast<size_t>(index_path.row);
    // A negative or out-of-range row is ignored, and so is the checked row.
    if (index_path.row < 0 || row >= array_show_.size() || is_current(row))
        return;
    auto delegate = delegate_.lock();
    // With the delegate gone, the tap is ignored and the screen stays.
    if (!delegate)
        return;
    // The delegate hears the choice before the screen is popped.
    delegate->did_sel_history(array_show_[row]);
    if (auto navigation = navigation_controller())
        navigation->pop(true);
}
