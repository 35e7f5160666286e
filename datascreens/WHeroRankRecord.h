#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "gamedata/WHeroDataMng.h"

// One hero's figures at one tier, from a rank statistics file ({"name", "rank", "win", "act",
// "mvp", "kda"}), joined to the hero it names. Built on a background queue and never changed
// after, so the rows of a shown list can be shared with the main thread.
struct WHeroRankRecord {
    // The figures a list can be ordered by, in the order of the order words.
    enum Figure { kWin, kAct, kMvp, kKda, kFigureCount };
    static constexpr std::array<const char*, kFigureCount> figure_keys = {"win", "act", "mvp",
                                                                          "kda"};

    // The file's object as it stands.
    nlohmann::json record;
    // The hero the record names ("local_hero_detail").
    WHeroDataMng::Record local_hero_detail;
    // Read once when joined: each figure's single-precision value, the tier ("rank"; nothing
    // when absent or not a text), the hero's "key" (which breaks ties between equal figures)
    // and its "filter".
    std::array<float, kFigureCount> figures{};
    std::optional<std::string> rank;
    std::string hero_key;
    std::string hero_filter;

    // The record joined to `hero`, its figures read.
    static WHeroRankRecord make(nlohmann::json record, WHeroDataMng::Record hero);
    // A figure as a number: a JSON number's value, or the decimal number a text begins with;
    // anything else, and a value past the float range, counts as 0 or the range's end.
    static float figure_value(const nlohmann::json* value);
    // A figure as the rank cell shows it: a text unchanged, a number as its decimal text (a
    // whole number without a fraction: 14.0 reads "14"), empty when missing.
    static std::string figure_text(const nlohmann::json& record, std::string_view key);
};

// Records shared between the list they were loaded into and the lists shown from it.
using WHeroRankList = std::vector<std::shared_ptr<const WHeroRankRecord>>;
