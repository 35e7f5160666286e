#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "datascreens/WHeroSkinCellDelegate.h"
#include "datascreens/WMainTileCell.h"

// One table row of skins: the skin's picture (53 by 60 in shape), its name and its hero's name.
// Prepared once with the row width (init_cell), then filled for each row it shows (setArray,
// draw_cell).
//
// Slot i is found by tag: button 100 + i, picture 200 + i, skin name 400 + i, hero name 500 + i.
class WHeroSkinCell : public WMainTileCell {
public:
    using Entry = std::shared_ptr<const nlohmann::json>;

    explicit WHeroSkinCell(std::string reuse_identifier = {});

    const char* class_name() const override { return "WHeroSkinCell"; }

    // Six skins a row on a tablet, four otherwise.
    static int tiles_per_row();
    // The height of a row of skins on this screen.
    static double row_height(double screen_width);

    void init_cell(double row_width);
    // Keeps at most tiles-per-row entries; draw_cell shows them.
    void setArray(std::vector<Entry> entries);
    const std::vector<Entry>& array() const { return array_; }
    void draw_cell() override;
    void hide_by_idx_hiden(int index, bool hidden) override;
    void actionClick(lx::Control& button) override;

    std::shared_ptr<WHeroSkinCellDelegate> delegate() const { return delegate_.lock(); }
    void set_delegate(std::weak_ptr<WHeroSkinCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The hero's name, added to each skin entry by the skins screen.
    static constexpr const char* kHeroNameKey = "kW_Local_hero_name";

    static constexpr int kImageTag = 200;
    static constexpr int kSkinNameTag = 400;
    static constexpr int kHeroNameTag = 500;

private:
    void draw_slot(int index, const nlohmann::json& entry);

    std::vector<Entry> array_;
    std::weak_ptr<WHeroSkinCellDelegate> delegate_;
};
