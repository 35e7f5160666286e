#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

// Typed reads of a stored row (or any JSON object the backend made itself): a value of another
// type reads as the empty text or the fallback.
class CommunityBackendRow {
public:
    static std::string text(const nlohmann::json& row, const char* key) {
        auto it = row.find(key);
        return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
    }

    static int64_t integer(const nlohmann::json& row, const char* key, int64_t fallback = 0) {
        auto it = row.find(key);
        return it != row.end() && it->is_number_integer() ? it->get<int64_t>() : fallback;
    }
};
