#pragma once

#include <memory>

#include <nlohmann/json.hpp>

class WHeroSkinCell;

// Hears taps on the skins of a WHeroSkinCell.
class WHeroSkinCellDelegate {
public:
    virtual ~WHeroSkinCellDelegate() = default;

    virtual void click_hero_skin_skin_cell(const std::shared_ptr<const nlohmann::json>& skin,
                                           WHeroSkinCell& cell) = 0;
};
