/*
 * Turns a raw ranking record and its optional local hero into a WHeroRankRecord. The record
 * supplies numeric figures, read from numbers or from the leading number of a text, plus the rank
 * text; the hero supplies its key and filter. figure_text gives a figure's display text and prints
 * whole floats without a fraction.
 */
#include "datascreens/WHeroRankRecord.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/Record.h"

namespace {

// The decimal number at the start of a text (after blanks): an optional sign, digits with an
// optional fraction, and an optional exponent; 0 when it starts otherwise. Spelled-out
// infinities and NaNs are not numbers here.
double leading_decimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const size_t start = i;
    size_t digits = 0;
    for (; i < text.size() && lx::Ascii::is_digit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && lx::Ascii::is_digit(text[i]); ++i)
            ++digits;
    }
    // For example, "12.5%" reads 12.5 and ".5x" reads 0.5, while "-" or "abc" reads 0.
    if (digits == 0)
        return 0;
    bool tiny_exponent = false;
    // An exponent counts only when a digit follows the e and its optional sign, so "3e" stops
    // before the e and reads 3.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        const bool minus = e < text.size() && text[e] == '-';
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            ++e;
        if (e < text.size() && lx::Ascii::is_digit(text[e])) {
            while (e < text.size() && lx::Ascii::is_digit(text[e]))
                ++e;
            i = e;
            tiny_exponent = minus;
        }
    }
    double value = 0;
    // The sign was already consumed, so from_chars parses only the magnitude. When the value is
    // out of range, a negative exponent means underflow to 0 ("1e-400"); otherwise it means
    // overflow to infinity ("1e400").
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + i, value);
    if (error == std::errc::result_out_of_range)
        value = tiny_exponent ? 0 : HUGE_VAL;
    else if (error != std::errc())
        value = 0;
    return negative ? -value : value;
}

}  // namespace

WHeroRankRecord WHeroRankRecord::make(nlohmann::json record, WHeroDataMng::Record hero) {
    WHeroRankRecord made;
    // A figure that is missing, or is neither a number nor a string, reads 0.
    for (size_t f = 0; f < kFigureCount; ++f)
        made.figures[f] = figure_value(lx::Record::value(record, figure_keys[f]));
    made.rank = lx::Record::string(record, "rank");
    if (hero) {
        made.hero_key = lx::Record::string(*hero, "key").value_or("");
        made.hero_filter = lx::Record::string(*hero, "filter").value_or("");
    }
    made.record = std::move(record);
    made.local_hero_detail = std::move(hero);
    return made;
}

float WHeroRankRecord::figure_value(const nlohmann::json* value) {
    double number = 0;
    if (value && value->is_number())
        number = value->get<double>();
    else if (value && value->is_string())
        number = leading_decimal(value->get_ref<const std::string&>());
    // NaN becomes 0 and infinities are clamped to the largest float, so every stored figure is
    // finite.
    if (std::isnan(number))
        return 0;
    return static_cast<float>(
        std::clamp(number, static_cast<double>(-FLT_MAX), static_cast<double>(FLT_MAX)));
}

std::string WHeroRankRecord::figure_text(const nlohmann::json& record, std::string_view key) {
    // A JSON reader keeps 14.0 a float, which would print as "14.0"; a whole figure reads
    // "14" however the file spelled it.
    const nlohmann::json* value = lx::Record::value(record, key);
    if (value && value->is_number_float()) {
        const double number = value->get<double>();
        // Below 1e15 a whole value fits std::int64_t exactly and prints as, for example, "14".
        // Fractional, larger or non-finite values go to shown_text.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return std::to_string(static_cast<std::int64_t>(number));
    }
    return lx::Record::shown_text(record, key);
}
