#pragma once

#include <cstddef>

namespace lx {

// A range of UTF-16 code units: the unit in which the phone platform counts text (lengths,
// cursor positions, match ranges). Texts are stored as UTF-8; Text converts between the two.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;

    friend bool operator==(const TextRange&, const TextRange&) = default;
    std::size_t end() const { return location + length; }
    bool contains(std::size_t index) const { return index >= location && index < end(); }
};

// A range of bytes in a UTF-8 text, for slicing the std::string itself.
struct ByteRange {
    std::size_t offset = 0;
    std::size_t length = 0;

    friend bool operator==(const ByteRange&, const ByteRange&) = default;
    std::size_t end() const { return offset + length; }
};

}  // namespace lx
