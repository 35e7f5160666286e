#pragma once

#include "gamedata/WHeroDataMng.h"

class WHeroRankCell;

// Hears taps on the heroes of a WHeroRankCell.
class WHeroRankCellDelegate {
public:
    virtual ~WHeroRankCellDelegate() = default;

    // The tapped hero's record and the cell it sits in.
    virtual void click_hero_hero_cell(const WHeroDataMng::Record& hero, WHeroRankCell& cell) = 0;
};
