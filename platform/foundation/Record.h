#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lx {

// Typed reads of a record (a JSON object decoded from outside). A missing key, a record that is
// not an object, and a value of another type all count as absent, so callers never have to
// guard against what a file or a server happens to send.
class Record {
public:
    static std::optional<std::string> string(const nlohmann::json& record, std::string_view key);
    // Any JSON number; a fractional one is truncated toward zero, one out of range is absent.
    static std::optional<int64_t> integer(const nlohmann::json& record, std::string_view key);
    static std::optional<double> number(const nlohmann::json& record, std::string_view key);
    static std::optional<bool> boolean(const nlohmann::json& record, std::string_view key);
    // The nested array or object, or null when absent or of another type. The pointer lives as
    // long as the record is not changed.
    static const nlohmann::json* array(const nlohmann::json& record, std::string_view key);
    static const nlohmann::json* object(const nlohmann::json& record, std::string_view key);
    // The value under the key, whatever its type, or null when absent.
    static const nlohmann::json* value(const nlohmann::json& record, std::string_view key);
    // The value as a screen shows it: a text as it is, a number as written, else empty.
    static std::string shown_text(const nlohmann::json& record, std::string_view key);
};

}  // namespace lx
