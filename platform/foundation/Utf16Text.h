#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/TextRange.h"

namespace lx {

// A UTF-8 text converted once to UTF-16, remembering where every UTF-16 unit came from, for
// the operations that run on UTF-16 (ICU break iterators and regular expressions) and answer
// positions in both units. Ill-formed UTF-8 becomes one U+FFFD per maximal subpart, as
// everywhere in Text.
class Utf16Text {
public:
    explicit Utf16Text(std::string_view utf8);

    const std::u16string& units() const { return units_; }
    std::size_t length() const { return units_.size(); }

    // The byte offset in the UTF-8 source where the code point holding `utf16_index` starts;
    // an index past the end gives the source's size.
    std::size_t byte_offset(std::size_t utf16_index) const;
    // The bytes of a UTF-16 range, clamped to the text and widened to whole code points.
    ByteRange byte_range(TextRange range) const;

private:
    std::u16string units_;
    std::vector<std::size_t> byte_offsets_;  // one per unit, then the source's size
};

}  // namespace lx
