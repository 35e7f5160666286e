#pragma once

#include <cstddef>
#include <string_view>

// What a community text may hold beside its length in characters, checked alike by the editors
// and the backend. A length counts composed characters, and one of those can be made as large
// as one likes ("Z" and 50,000 combining marks is one character of 100 KB), so a text also
// keeps two bounds: no composed character holds more than Text::max_composed_code_points code
// points, and the text holds at most `bytes_per_character` bytes for each character its limit
// allows. Real text stays well inside both: a Chinese character takes 3 bytes, an emoji 4, a
// flag 8, an emoji family with skin tones about 40.
class CommunityTextLimit {
public:
    static constexpr std::size_t bytes_per_character = 16;

    CommunityTextLimit() = delete;

    static constexpr std::size_t max_bytes(std::size_t limit) {
        return limit * bytes_per_character;
    }
    // Whether the text keeps both bounds for a field of `limit` characters.
    static bool holds(std::string_view text, std::size_t limit);
};
