#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/Error.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

// The community screens' utilities. Class operations only; none keeps state.
class KXComTools {
public:
    KXComTools() = delete;

    // Composed characters: an emoji with modifiers or a letter with its marks counts once.
    static std::int64_t getStringLengthWithString(const std::string& text);

    // "#4A90E2", "4a90e2" or either with blanks around it; anything else is white. A pair that is
    // no hexadecimal number gives 0 for its component.
    static lx::Color colorWithHexString(const std::string& hex);

    // The error maker the community client builds every error with.
    static lx::Error errorWithDomain_Type_reason(const std::string& domain,
                                                 int code,
                                                 const std::string& reason);

    // A 1 x 1 point picture of the colour.
    static lx::ImageRef imageWithColor(lx::Color color);

    // The query of a URL as key = value pairs, not decoded; pieces without exactly one "=" are
    // left out, and a later key replaces an earlier one.
    static std::map<std::string, std::string> parseWebViewRequestString(const std::string& url);

    // A "topic_id" or "user_id" value taken from a link: the community's id form, 24 lower-case
    // hexadecimal characters. Links in post bodies are written by users, so callers check.
    static bool isCommunityId(const std::string& value);
};

// The time text of a post, comment or notice for a server time "yyyy-MM-dd HH:mm:ss" (local
// time): "HH:mm" today, "昨天HH:mm" the calendar day before, "MM-dd" earlier this year,
// "yy-MM-dd" otherwise. Anything but such a text gives "". `now` (seconds since the epoch)
// defaults to the present.
std::string timeTextFromDateString(const nlohmann::json& value,
                                   std::optional<double> now = std::nullopt);

// A count of likes, comments or fans: "0", "9999", "1.2W", "12W", at most "9999W".
std::string countTextFromNumber(std::int64_t count);

// A distance in metres: "999m", "1.0km", "10km+".
std::string distanceTextFromNumber(std::int64_t metres);
