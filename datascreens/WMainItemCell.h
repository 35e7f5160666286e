#pragma once

#include <memory>
#include <string>

#include "datascreens/WMainItemCellDelegate.h"
#include "datascreens/WMainTileCell.h"
#include "gamedata/WItemDataMng.h"
#include "platform/graphics/Color.h"

// One table row of item tiles: a round icon, the name and the price, coloured by the item's
// tier. Prepared once with the row width (init_cell), then filled for each row it shows
// (setArray_items, draw_cell).
//
// Tile i is found by tag: button 100 + i, icon 200 + i, name 400 + i, price 500 + i.
class WMainItemCell : public WMainTileCell {
public:
    explicit WMainItemCell(std::string reuse_identifier = {});

    const char* class_name() const override { return "WMainItemCell"; }

    // Six tiles a row on a tablet, four otherwise.
    static int tiles_per_row();
    // The height of a row of tiles built for `row_width`.
    static double row_height(double row_width);
    // The price colour of a tier word ("高级", "中级", "初级"); purple for anything else.
    static lx::Color price_color(const std::string& level);

    void init_cell(double row_width);
    // Keeps at most tiles-per-row records; draw_cell shows them.
    void setArray_items(WItemDataMng::RecordList items);
    const WItemDataMng::RecordList& array_items() const { return array_items_; }
    void draw_cell() override;
    void hide_by_idx_hiden(int index, bool hidden) override;
    void actionClick(lx::Control& button) override;

    std::shared_ptr<WMainItemCellDelegate> delegate() const { return delegate_.lock(); }
    void set_delegate(std::weak_ptr<WMainItemCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    static constexpr int kIconTag = 200;
    static constexpr int kNameTag = 400;
    static constexpr int kPriceTag = 500;

private:
    void draw_tile(int index, const nlohmann::json& item);

    WItemDataMng::RecordList array_items_;
    std::weak_ptr<WMainItemCellDelegate> delegate_;
};
