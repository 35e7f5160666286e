#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/graphics/Color.h"

// Class-level helpers that the makers' code uses everywhere: colours, text clean-up, version
// comparison and the one reader of the online configuration. No instances, no state.
class WComFunc {
public:
    WComFunc() = delete;

    // "RRGGBB" in either case, no leading mark; alpha 1.
    static lx::Color getColor(std::string_view hex);

    // Stores the object under the key when both are present; answers whether it stored.
    static bool msafe_set_object_forKey(nlohmann::json& dictionary,
                                        const std::optional<nlohmann::json>& object,
                                        const std::optional<std::string>& key);

    // The text before the last "/", or the whole path when it has none.
    static std::string get_parent_path(std::string_view path);

    // Dotted versions compared part by part as numbers over the shorter list: 1, 0 or -1.
    // A missing text compares equal to anything.
    static int comp_v_v2(const std::optional<std::string>& v1,
                         const std::optional<std::string>& v2);

    // Digits only once trimmed; a missing or blank text is not a number.
    static bool is_num(const std::optional<std::string>& text);

    // Tabs and space separators removed at both ends (line breaks stay).
    static std::string kick_h_t_blank(std::string_view text);

    // Breaks become line breaks, "&middot;" a full stop, and every tag is dropped.
    static std::string chg_html_to_text(std::string_view html);

    // The trimmed text between the first start marker and the first end marker after it.
    static std::optional<std::string> substr_start_end_src(std::string_view start,
                                                           std::string_view end,
                                                           std::string_view source);
};

// Orders item records by "price", highest first. A strict ordering (equal prices are
// equivalent), so std::stable_sort keeps records of equal price in their file order.
bool cmp_price_desc(const nlohmann::json& a, const nlohmann::json& b);

// The empty text for nothing, else WComFunc::chg_html_to_text of the text.
std::string safe_html_to_text(const std::optional<std::string>& text);
