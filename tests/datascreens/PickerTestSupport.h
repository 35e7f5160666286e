#pragma once

#include <memory>

#include "datascreens/WMainTileCell.h"
#include "platform/host/Driver.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

// Taps tile `index` of a row of tile cells, scrolling the row into view first; false when the
// row or its tile is not there.
inline bool tap_tile(lx::Driver& driver, lx::TableView& table, lx::IndexPath row, int index) {
    table.scroll_to_row_at(row, lx::TableViewScrollPosition::Top, false);
    auto cell = table.cell_for_row_at(row);
    if (!cell)
        return false;
    return driver.tap(cell->view_with_tag(WMainTileCell::kButtonTag + index));
}
