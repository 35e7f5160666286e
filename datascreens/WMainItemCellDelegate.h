#pragma once

#include "gamedata/WItemDataMng.h"

class WMainItemCell;

// Hears taps on the item tiles of a WMainItemCell.
class WMainItemCellDelegate {
public:
    virtual ~WMainItemCellDelegate() = default;

    virtual void click_item_item_cell(const WItemDataMng::Record& item, WMainItemCell& cell) = 0;
};
