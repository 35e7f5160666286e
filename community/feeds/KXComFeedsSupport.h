#pragma once

#include <string>
#include <string_view>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"

// Helpers of the community screens that the feeds need before the community foundation's
// tools land; kept to the feed classes so that the merge can swap them for KXComTools.
namespace kxcom_feeds {

// "#RRGGBB" or "RRGGBB" (trimmed, any case) as an opaque colour; white for anything else.
lx::Color color_from_hex(std::string_view hex);

// The community font at n: "FZLanTingHei-L-GBK-M" at n x screen width / 375, or the system
// font of n when that font is missing.
lx::Font community_font(double size);

// An interface image of the community screens ("KXComSDKResources.bundle/images/<name>"),
// trying "<name>.png" too; nothing when the bundle lacks it.
lx::ImageRef community_image(const std::string& name);

// Lengths in composed characters, and the first `count` of them.
std::size_t composed_length(std::string_view text);

// "yyyy-MM-dd HH:mm:ss" as a list shows it: "HH:mm" today, "昨天HH:mm", "MM-dd" this year,
// "yy-MM-dd" otherwise; "" for anything that does not parse.
std::string time_text(const std::string& date);
// The same against a given moment (seconds since the Unix epoch) as "now".
std::string time_text(const std::string& date, double now);
// 12345 as "1.2W", 9999 as "9999", below 1 as "0".
std::string count_text(long long count);
// Metres as "850m", "1.2km" or "10km+".
std::string distance_text(long long metres);

}  // namespace kxcom_feeds
