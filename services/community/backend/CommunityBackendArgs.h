#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Typed reads of a request's arguments. A value of the wrong type counts as absent; ids must be
// 24 lower-case hexadecimal characters and texts valid UTF-8.
class CommunityBackendArgs {
public:
    static bool is_id(std::string_view text);
    static std::optional<std::string> id(const nlohmann::json& args, const char* key);
    static std::optional<std::string> text(const nlohmann::json& args, const char* key);
    static std::optional<int64_t> integer(const nlohmann::json& args, const char* key);
    static std::optional<double> number(const nlohmann::json& args, const char* key);
    static std::optional<bool> flag(const nlohmann::json& args, const char* key);
    // A list of ids; nothing when any entry is not an id.
    static std::optional<std::vector<std::string>> ids(const nlohmann::json& args, const char* key);

    // 12 random bytes as 24 hex characters.
    static std::string new_id();
    // An id for a row of a table that grows with the community (posts, comments, messages):
    // the second of `now_ms` in 4 bytes, then 8 random bytes, as 24 hex characters. Rows made
    // one after another sit side by side in every index keyed on their id, so a new row writes
    // the page the last one wrote instead of a page of its own somewhere in a large index.
    static std::string new_ordered_id(int64_t now_ms);
    // n random bytes from OpenSSL; empty when the system gives none.
    static std::string random_bytes(size_t n);
};
