#pragma once

#include <memory>

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "toolkit/WHFTableView.h"
#include "toolkit/WHFTableViewDelegate.h"

// What the data home's pages share around their lists: the table and the steps around a
// rebuild.
namespace WDataTabLoading {

// The page's table, added to it: as wide as the page and as high as the page less its foot
// menu, clear, without separator lines, growing with the page. The page is its data source,
// its delegate and the owner its pull-down asks for a refresh.
template <class Page>
std::shared_ptr<WHFTableView> add_table(const std::shared_ptr<Page>& page, double foot_height) {
    const lx::Rect b = page->bounds();
    auto table = lx::View::make<WHFTableView>(lx::Rect(0, 0, b.width(), b.height() - foot_height));
    table->set_data_source(std::weak_ptr<lx::TableViewDataSource>(page));
    table->set_delegate(std::weak_ptr<lx::TableViewDelegate>(page));
    table->set_background_color(lx::Color::clear());
    table->set_separator_style(lx::TableViewCellSeparatorStyle::None);
    table->set_autoresizing_mask(lx::AutoresizingFlexibleHeight);
    table->setParaWithDelegate(std::weak_ptr<WHFTableViewDelegate>(page));
    page->add_subview(table);
    return table;
}

// Marks the table refreshing and reloads it (its data source already answers the empty
// lists), then shows the blocking "加载中" HUD.
void begin(WHFTableView& table);
// Dismisses the HUD and reloads the table with the lists just taken.
void end(WHFTableView& table);

}  // namespace WDataTabLoading
