#pragma once

#include <memory>

#include <nlohmann/json.hpp>

class WMainHeroCell;

// Hears taps on the hero tiles of a WMainHeroCell.
class WMainHeroCellDelegate {
public:
    virtual ~WMainHeroCellDelegate() = default;

    // The tapped hero's record and the cell it sits in.
    virtual void click_hero_hero_cell(const std::shared_ptr<const nlohmann::json>& hero,
                                      WMainHeroCell& cell) = 0;
};
