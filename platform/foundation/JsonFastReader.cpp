/*
 * Parses JSON text into nlohmann::json by recursive descent, with a pointer p_ that moves forward
 * until it reaches end_. read calls value once and then allows only whitespace after it. value
 * looks at the first byte and hands off to object, array, string, the three literals or number.
 * Each of these moves p_ past the text it used, and on malformed input it returns false, which
 * makes the whole read fail. Nesting depth and the total count of values are capped by kMaxDepth
 * and kMaxValues, so deeply nested or oversized input fails instead of recursing without limit.
 * Strings are checked as UTF-8, and their escapes are decoded, including surrogate pairs.
 */
#include "platform/foundation/JsonFastReader.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/Text.h"

namespace lx {

std::optional<nlohmann::json> JsonFastReader::read(std::string_view text) {
    JsonFastReader reader(text);
    nlohmann::json out;
    reader.skip_space();
    if (!reader.value(out, 0))
        return std::nullopt;
    reader.skip_space();
    // Text left after the value, as in "1 2", makes the whole read fail rather than yield the
    // first value.
    if (reader.p_ != reader.end_)
        return std::nullopt;
    return out;
}

void JsonFastReader::skip_space() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
        ++p_;
}

bool JsonFastReader::value(nlohmann::json& out, int depth) {
    // values_ counts every value begun across the whole document, so the cap limits wide input as
    // well as deep input. p_ at end_ means the text ended where a value was expected.
    if (p_ >= end_ || ++values_ > kMaxValues)
        return false;
    switch (*p_) {
        case '{':
            return object(out, depth + 1);
        case '[':
            return array(out, depth + 1);
        case '"': {
            std::string text;
            if (!string(text))
                return false;
            out = std::move(text);
            return true;
        }
        case 't':
            out = true;
            return literal("true");
        case 'f':
            out = false;
            return literal("false");
        case 'n':
            out = nullptr;
            return literal("null");
        // Every other byte, including '-' and the digits, goes to number, which rejects anything
        // that is not a number.
        default:
            return number(out);
    }
}

bool JsonFastReader::object(nlohmann::json& out, int depth) {
    // depth counts the open containers, with the outermost at 1, so kMaxDepth bounds the recursion
    // through object and array.
    if (depth > kMaxDepth)
        return false;
    ++p_;  // '{'
    out = nlohmann::json::object();
    auto& members = out.get_ref<nlohmann::json::object_t&>();
    skip_space();
    if (take('}'))
        return true;
    for (;;) {
        std::string key;
        if (p_ >= end_ || *p_ != '"' || !string(key))
            return false;
        skip_space();
        if (!take(':'))
            return false;
        skip_space();
        // A repeated key's earlier value is replaced, as nlohmann's parser does.
        nlohmann::json& slot = members[std::move(key)];
        slot = nullptr;
        if (!value(slot, depth))
            return false;
        if (const auto next = after_element('}'); next != Next::More)
            return next == Next::Closed;
    }
}

bool JsonFastReader::array(nlohmann::json& out, int depth) {
    if (depth > kMaxDepth)
        return false;
    ++p_;  // '['
    out = nlohmann::json::array();
    auto& elements = out.get_ref<nlohmann::json::array_t&>();
    skip_space();
    if (take(']'))
        return true;
    for (;;) {
        // The element is built in place and then filled by value, so a finished element is never
        // moved into the array.
        elements.emplace_back();
        if (!value(elements.back(), depth))
            return false;
        // A trailing comma, as in "[1,]", fails in the next value call because ']' reaches number.
        // A missing comma, as in "[1 2]", makes after_element answer Bad.
        if (const auto next = after_element(']'); next != Next::More) {
            // Growing by doubling leaves up to half of each array unused, and game data keeps
            // thousands of small arrays for the whole run.
            elements.shrink_to_fit();
            return next == Next::Closed;
        }
    }
}

// After a member or element: the closing bracket, or a comma and the next one.
JsonFastReader::Next JsonFastReader::after_element(char close) {
    skip_space();
    if (take(close))
        return Next::Closed;
    if (!take(','))
        return Next::Bad;
    skip_space();
    return Next::More;
}

bool JsonFastReader::take(char c) {
    if (p_ >= end_ || *p_ != c)
        return false;
    ++p_;
    return true;
}

bool JsonFastReader::string(std::string& out) {
    ++p_;  // '"'
    for (;;) {
        // A run without quote, backslash or control character is copied whole. Quote and
        // backslash are ASCII, so a run never splits a multi-byte character.
        const char* run = p_;
        bool wide = false;
        while (p_ < end_) {
            const auto c = static_cast<unsigned char>(*p_);
            // A control character stops the run and then fails below, because it is neither a
            // quote nor a backslash.
            if (c == '"' || c == '\\' || c < 0x20)
                break;
            wide |= c >= 0x80;
            ++p_;
        }
        if (p_ >= end_)
            return false;
        const std::string_view piece(run, static_cast<std::size_t>(p_ - run));
        // The UTF-8 check runs only when the run held a byte of 0x80 or above, so plain ASCII runs
        // skip it.
        if (wide && !Text::is_valid_utf8(piece))
            return false;
        out.append(piece);
        if (*p_ == '"') {
            ++p_;
            return true;
        }
        if (*p_ != '\\' || !escape(out))
            return false;
    }
}

bool JsonFastReader::escape(std::string& out) {
    ++p_;  // '\'
    if (p_ >= end_)
        return false;
    const char kind = *p_++;
    switch (kind) {
        case '"':
        case '\\':
        case '/':
            out += kind;
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            return false;
    }
    char32_t code = 0;
    if (!hex4(code))
        return false;
    // A low surrogate on its own cannot begin a character.
    if (code >= 0xDC00 && code <= 0xDFFF)
        return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
        char32_t low = 0;
        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
            return false;
        p_ += 2;
        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
            return false;
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    Text::append_utf8(out, code);
    return true;
}

bool JsonFastReader::hex4(char32_t& out) {
    // Making sure four bytes remain before the loop lets the loop read without bounds checks.
    if (end_ - p_ < 4)
        return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = *p_++;
        out <<= 4;
        if (Ascii::is_digit(c))
            out |= static_cast<char32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            out |= static_cast<char32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            out |= static_cast<char32_t>(c - 'A' + 10);
        else
            return false;
    }
    return true;
}

// -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
bool JsonFastReader::number(nlohmann::json& out) {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative)
        ++p_;
    const char* digits = p_;
    if (p_ >= end_ || !Ascii::is_digit(*p_))
        return false;
    // A leading zero ends the integer part, so in "01" the "1" is left as trailing text that the
    // caller then rejects.
    if (*p_ == '0')
        ++p_;
    else
        while (p_ < end_ && Ascii::is_digit(*p_))
            ++p_;
    const char* digits_end = p_;
    bool integer = true;
    if (p_ < end_ && *p_ == '.') {
        integer = false;
        ++p_;
        if (p_ >= end_ || !Ascii::is_digit(*p_))
            return false;
        while (p_ < end_ && Ascii::is_digit(*p_))
            ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
        integer = false;
        ++p_;
        if (p_ < end_ && (*p_ == '+' || *p_ == '-'))
            ++p_;
        if (p_ >= end_ || !Ascii::is_digit(*p_))
            return false;
        while (p_ < end_ && Ascii::is_digit(*p_))
            ++p_;
    }
    // Integers are parsed from the unsigned digits into 64 bits. A magnitude that overflows, such
    // as 18446744073709551616, makes from_chars fail, and the number is rejected rather than
    // turned into a double.
    if (integer) {
        std::uint64_t magnitude = 0;
        const auto [end, error] = std::from_chars(digits, digits_end, magnitude);
        if (error != std::errc() || end != digits_end)
            return false;
        if (!negative) {
            out = magnitude;
            return true;
        }
        // The limit is 2^63, so -9223372036854775808 maps straight to the int64 minimum, since
        // negating 2^63 as an int64 would overflow.
        constexpr auto limit =
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
        if (magnitude > limit)
            return false;
        out = magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                                 : -static_cast<std::int64_t>(magnitude);
        return true;
    }
    double real = 0;
    // Fractions and exponents are parsed from start, sign included, so from_chars reads the whole
    // token as a double.
    const auto [end, error] = std::from_chars(start, p_, real);
    if (error != std::errc() || end != p_)
        return false;
    out = real;
    return true;
}

bool JsonFastReader::literal(std::string_view word) {
    // The length is compared first, so the view never reaches past end_.
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::string_view(p_, word.size()) != word)
        return false;
    p_ += word.size();
    return true;
}

}  // namespace lx
