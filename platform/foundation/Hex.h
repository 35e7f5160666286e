#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lx {

// Hexadecimal text for bytes.
class Hex {
public:
    // Two lowercase digits a byte.
    static std::string encode(std::string_view bytes);
    // Either case; nothing for an odd length or a character that is not a digit.
    static std::optional<std::string> decode(std::string_view text);
    // The value of one hexadecimal digit of either case, or -1.
    static int digit_value(char c);
};

}  // namespace lx
