#pragma once

#include "platform/graphics/Color.h"

// The colours the game-data screens share.
namespace WDataColors {

// Chosen tabs and tiles, prices, section titles.
inline constexpr lx::Color kAccent = lx::Color::rgb255(204, 84, 40);
// Notices and the rune levels.
inline constexpr lx::Color kNoticeBlue = lx::Color::rgb255(0, 67, 124);

}  // namespace WDataColors
