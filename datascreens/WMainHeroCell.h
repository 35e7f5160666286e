#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "datascreens/WMainHeroCellDelegate.h"
#include "datascreens/WMainTileCell.h"
#include "gamedata/WHeroDataMng.h"

class WPriceStrip;

// One table row of hero tiles: a round icon, the price line, the epithet and the name, with a
// small mark on the icon of a hero that is not published yet. Prepared once with the row width
// (init_cell), then filled for each row it shows (setArray_heros, draw_cell).
//
// Tile i is found by tag: button 100 + i, icon 200 + i, price strip 300 + i, epithet 400 + i,
// name 500 + i, not-published mark 900 + i. Drawing fills the unpublished mark and the price
// of the given entries where they are absent (WHeroDataMng::setup_tmp_keys).
class WMainHeroCell : public WMainTileCell {
public:
    explicit WMainHeroCell(std::string reuse_identifier = {});

    const char* class_name() const override { return "WMainHeroCell"; }

    // Six tiles a row on a tablet, four otherwise.
    static int tiles_per_row();
    // The height of a row of tiles built for `row_width`.
    static double row_height(double row_width);

    void init_cell(double row_width);
    // Keeps at most tiles-per-row records; draw_cell shows them.
    void setArray_heros(WHeroDataMng::ListedList heroes);
    const WHeroDataMng::ListedList& array_heros() const { return array_heros_; }
    void draw_cell() override;
    void hide_by_idx_hiden(int index, bool hidden) override;
    // Shows the hero's price or prices (an online price wins over the record's own).
    void draw_point_view_hero(WPriceStrip& strip, WHeroDataMng::ListedHero& hero);
    void actionClick(lx::Control& button) override;

    std::shared_ptr<WMainHeroCellDelegate> delegate() const { return delegate_.lock(); }
    void set_delegate(std::weak_ptr<WMainHeroCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    static constexpr int kIconTag = 200;
    static constexpr int kPriceTag = 300;
    static constexpr int kTitleTag = 400;
    static constexpr int kNameTag = 500;
    static constexpr int kUnpublishedTag = 900;

private:
    void draw_tile(int index, WHeroDataMng::ListedHero& hero);

    WHeroDataMng::ListedList array_heros_;
    std::weak_ptr<WMainHeroCellDelegate> delegate_;
};
