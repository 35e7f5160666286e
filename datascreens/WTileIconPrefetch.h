#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"

namespace lx {
class TableView;
}

// Decodes and scales ahead, on the icon worker (WImageMgr), the round icons of the tile rows
// about to scroll into a table's view (WMainTileCell's icons), so that the frame bringing a row
// in finds its icons decoded and copies them instead of scaling them. It looks one row past
// each edge of the view: the scaled-icon cache holds about a screen of pixels, and the icons on
// screen take half of it.
class WTileIconPrefetch {
public:
    // The game image file names of a row's tiles, in tile order (empty where a tile has none).
    using RowImages = std::function<std::vector<std::string>(const lx::IndexPath&)>;

    // For rows of `tiles_per_row` tiles, `row_height` points high.
    WTileIconPrefetch(int tiles_per_row, double row_height, RowImages images);

    // Call as the table scrolls.
    void table_did_scroll(lx::TableView& table) const;

private:
    void prepare_row(lx::TableView& table, const lx::IndexPath& path) const;

    int tiles_per_row_;
    double row_height_;
    RowImages images_;
};
