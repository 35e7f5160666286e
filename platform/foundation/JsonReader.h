#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lx {

// The one JSON reader of the platform. It is lenient the way the phone platform's reader is:
// any JSON value may stand at the top level (a bare string or number too), white space around
// it and a UTF-8 byte order mark in front of it are accepted. Text that is not JSON answers
// nothing; it never throws. Callers test the type of what they get.
//
// Text nested deeper than kMaxDepth answers nothing either: copying, comparing and writing a
// value all recurse, so a value nested without bound would overflow the stack wherever it
// went. Nor does text holding more than kMaxValues values (every number, text, true, false,
// null, array and object counts one): a value costs 16 to about 160 bytes once read, many times
// the text it came from, so this bounds what any document may cost at about 16 MB, and several
// replies read at once stay within the memory budget. The largest document the app reads, the
// bundled hero file, holds about 5,400 values. Neither is built past its bound: the reader
// stops there.
class JsonReader {
public:
    static constexpr int kMaxDepth = 256;
    static constexpr std::size_t kMaxValues = 100000;

    static std::optional<nlohmann::json> parse(std::string_view text);
};

}  // namespace lx
