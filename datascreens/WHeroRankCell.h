#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "datascreens/WHeroRankCellDelegate.h"
#include "datascreens/WHeroRankRecord.h"
#include "datascreens/WMainTileCell.h"

class WPriceStrip;

// One row of the hero ranking: heroes side by side, each a round picture, five figure lines
// (tier, win rate, MVP rate, KDA, appearance rate), the hero's own prices, its epithet and its
// name. Prepared once with the row width (init_cell), then filled for each row it shows
// (setArray_heros, draw_cell).
//
// Place i is found by tag: button 100 + i, picture 200 + i, figure lines 300 + i to 700 + i,
// price strip 800 + i, epithet 900 + i, name 1000 + i.
class WHeroRankCell : public WMainTileCell {
public:
    explicit WHeroRankCell(std::string reuse_identifier = {});

    const char* class_name() const override { return "WHeroRankCell"; }

    // Six places a row on a tablet, four otherwise.
    static int tiles_per_row();
    // The height of a row built for `row_width`.
    static double row_height(double row_width);

    void init_cell(double row_width);
    // Keeps at most one row of records; draw_cell shows them.
    void setArray_heros(WHeroRankList heroes);
    const WHeroRankList& array_heros() const { return array_heros_; }
    void draw_cell() override;
    void hide_by_idx_hiden(int index, bool hidden) override;
    // Rebuilds the strip's views from the hero record's own prices (never the online ones).
    void draw_point_view_hero(WPriceStrip& strip, const nlohmann::json& hero);
    void actionClick(lx::Control& button) override;

    std::shared_ptr<WHeroRankCellDelegate> delegate() const { return delegate_.lock(); }
    void set_delegate(std::weak_ptr<WHeroRankCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    static constexpr int kIconTag = 200;
    static constexpr int kRankTag = 300;
    static constexpr int kWinTag = 400;
    static constexpr int kMvpTag = 500;
    static constexpr int kKdaTag = 600;
    static constexpr int kActTag = 700;
    static constexpr int kPriceTag = 800;
    static constexpr int kTitleTag = 900;
    static constexpr int kNameTag = 1000;

private:
    void draw_tile(int index, const WHeroRankRecord& ranked);
    void draw_figure_line(int tag, const std::string& text);

    WHeroRankList array_heros_;
    std::weak_ptr<WHeroRankCellDelegate> delegate_;
};
