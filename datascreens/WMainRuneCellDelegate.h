#pragma once

#include "gamedata/WRuneDataMng.h"

class WMainRuneCell;

// Hears taps on the rune tiles of a WMainRuneCell.
class WMainRuneCellDelegate {
public:
    virtual ~WMainRuneCellDelegate() = default;

    virtual void click_rune_rune_cell(const WRuneDataMng::Record& rune, WMainRuneCell& cell) = 0;
};
