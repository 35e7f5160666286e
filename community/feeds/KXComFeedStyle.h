#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The layout model of one feed row.
class KXComFeedStyle {
public:
    // The structured post ("json:" and an object) that a post text carries, or nothing. A text
    // cut short inside its blocks is read back with the complete blocks before the cut.
    static std::optional<nlohmann::json> get_dolm_feed(const std::optional<std::string>& text);

    // The height of a structured post's card in the row's content width.
    double get_dolm_heigh(const nlohmann::json& dolm) const;

    double subViewWidth = 0;
};
