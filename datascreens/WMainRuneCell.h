#pragma once

#include <memory>
#include <string>

#include "datascreens/WMainRuneCellDelegate.h"
#include "datascreens/WMainTileCell.h"
#include "gamedata/WRuneDataMng.h"

// One table row of rune tiles: the rune picture, its name and up to three property lines.
// Tiles are sized from the screen width, whatever the table's width, so get_cell_h answers the
// row height without a cell. Prepared once (init_cell), then filled for each row it shows
// (setArray_runes, draw_cell).
//
// Tile i is found by tag: button 100 + i, picture 200 + i, name 400 + i, property line j
// 800 + 10 i + j.
class WMainRuneCell : public WMainTileCell {
public:
    explicit WMainRuneCell(std::string reuse_identifier = {});

    const char* class_name() const override { return "WMainRuneCell"; }

    // Six tiles a row on a tablet, three otherwise.
    static int tiles_per_row();
    static double get_cell_h();

    // The width is not used: tiles follow the screen width.
    void init_cell(double width);
    // Keeps at most tiles-per-row records; draw_cell shows them.
    void setArray_runes(WRuneDataMng::RecordList runes);
    const WRuneDataMng::RecordList& array_runes() const { return array_runes_; }
    void draw_cell() override;
    // Hides or shows the tile's button, picture and name; its property lines always hide.
    void hide_by_idx_hiden(int index, bool hidden) override;
    void actionClick(lx::Control& button) override;

    std::shared_ptr<WMainRuneCellDelegate> delegate() const { return delegate_.lock(); }
    void set_delegate(std::weak_ptr<WMainRuneCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    static constexpr int kImageTag = 200;
    static constexpr int kNameTag = 400;
    static constexpr int kPropertyTag = 800;
    static constexpr int kPropertyLines = 3;

    static int property_tag(int index, int line) { return kPropertyTag + 10 * index + line; }

private:
    void draw_tile(int index, const nlohmann::json& rune);

    WRuneDataMng::RecordList array_runes_;
    std::weak_ptr<WMainRuneCellDelegate> delegate_;
};
