#pragma once

#include <string>
#include <string_view>

namespace lx {

// ASCII character classes for parsers of structured text (URLs, JSON, HTML, numbers). Unlike
// <cctype> they ignore the locale and take any char, negative ones included.
class Ascii {
public:
    static constexpr bool is_alpha(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    static constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
    // The white space of HTML and CSS.
    static constexpr bool is_space(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    }
    static constexpr bool is_alnum(char c) { return is_alpha(c) || is_digit(c); }
    static constexpr bool is_hex_digit(char c) {
        return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    static constexpr char to_lower(char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    static std::string lowercase(std::string_view text) {
        std::string result(text);
        for (char& c : result)
            c = to_lower(c);
        return result;
    }
    static constexpr std::string_view trimmed(std::string_view text) {
        while (!text.empty() && is_space(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && is_space(text.back()))
            text.remove_suffix(1);
        return text;
    }
};

}  // namespace lx
