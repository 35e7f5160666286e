#pragma once

#include <memory>

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

// The pickers' table: plain, clear, growing with the screen, the screen its data source and
// delegate, added to the screen's view.
namespace WPlainTable {

template <class Screen>
std::shared_ptr<lx::TableView> add(const std::shared_ptr<Screen>& screen,
                                   const lx::Rect& frame,
                                   lx::TableViewCellSeparatorStyle separators) {
    auto table = lx::View::make<lx::TableView>(frame, lx::TableViewStyle::Plain);
    table->set_background_color(lx::Color::clear());
    table->set_autoresizing_mask(lx::AutoresizingFlexibleHeight);
    table->set_separator_style(separators);
    table->set_data_source(std::weak_ptr<lx::TableViewDataSource>(screen));
    table->set_delegate(std::weak_ptr<lx::TableViewDelegate>(screen));
    screen->view()->add_subview(table);
    return table;
}

// A queued "cell" row of the table, or a new default-style one; neither shows a selection.
inline std::shared_ptr<lx::TableViewCell> text_cell(lx::TableView& table) {
    static const char* const kCellId = "cell";
    auto cell = table.dequeue_reusable_cell(kCellId);
    if (!cell) {
        cell = lx::View::make<lx::TableViewCell>(lx::TableViewCellStyle::Default, kCellId);
        cell->set_selection_style(lx::TableViewCellSelectionStyle::None);
    }
    return cell;
}

}  // namespace WPlainTable
