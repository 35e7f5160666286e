/*
 * Reads typed values out of a decoded JSON record without trusting its shape. Every reader goes
 * through value, which answers null when the record is not an object or lacks the key. Each reader
 * then checks the JSON type and answers nothing or null on a mismatch, so a wrong type never
 * throws. integer alone converts between number kinds, and it turns away values that do not fit in
 * int64_t.
 */
#include "platform/foundation/Record.h"

#include <cmath>

namespace lx {

const nlohmann::json* Record::value(const nlohmann::json& record, std::string_view key) {
    if (!record.is_object())
        return nullptr;
    auto it = record.find(key);
    return it == record.end() ? nullptr : &*it;
}

std::string Record::shown_text(const nlohmann::json& record, std::string_view key) {
    const nlohmann::json* v = value(record, key);
    if (v && v->is_string())
        return v->get<std::string>();
    // dump writes the number as JSON would, so 3 gives "3" and 2.5 gives "2.5"; booleans, null,
    // arrays and objects give the empty text.
    if (v && v->is_number())
        return v->dump();
    return {};
}

std::optional<std::string> Record::string(const nlohmann::json& record, std::string_view key) {
    auto* v = value(record, key);
    if (!v || !v->is_string())
        return std::nullopt;
    return v->get_ref<const std::string&>();
}

std::optional<int64_t> Record::integer(const nlohmann::json& record, std::string_view key) {
    auto* v = value(record, key);
    if (!v)
        return std::nullopt;
    // is_number_integer() holds for unsigned values too, so test those first.
    if (v->is_number_unsigned()) {
        auto u = v->get<uint64_t>();
        // An unsigned value such as 2^63 exceeds INT64_MAX and reads as absent instead of wrapping
        // to a negative number.
        if (u > static_cast<uint64_t>(INT64_MAX))
            return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (v->is_number_integer())
        return v->get<int64_t>();
    if (v->is_number_float()) {
        // Truncation goes toward zero, so -2.7 becomes -2 and 2.9 becomes 2, before the range
        // check.
        double d = std::trunc(v->get<double>());
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return std::nullopt;
        return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

std::optional<double> Record::number(const nlohmann::json& record, std::string_view key) {
    auto* v = value(record, key);
    if (!v || !v->is_number())
        return std::nullopt;
    // Integer values convert to double here, so magnitudes above 2^53 may lose their lowest
    // digits.
    return v->get<double>();
}

std::optional<bool> Record::boolean(const nlohmann::json& record, std::string_view key) {
    auto* v = value(record, key);
    if (!v || !v->is_boolean())
        return std::nullopt;
    return v->get<bool>();
}

const nlohmann::json* Record::array(const nlohmann::json& record, std::string_view key) {
    auto* v = value(record, key);
    return v && v->is_array() ? v : nullptr;
}

const nlohmann::json* Record::object(const nlohmann::json& record, std::string_view key) {
    auto* v = value(record, key);
    return v && v->is_object() ? v : nullptr;
}

}  // namespace lx
