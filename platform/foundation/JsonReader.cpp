#include "platform/foundation/JsonReader.h"

#include "platform/foundation/JsonFastReader.h"

namespace lx {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether the text nests arrays and objects deeper than kMaxDepth or holds more than kMaxValues
// values, read outside strings up to a NUL byte, where nlohmann's parser takes the text to end.
// A document is one value and one more for each element of its arrays and objects: a comma
// adds one, and so does an array or object that is not empty. Exact for what the parser
// accepts; anything else it refuses whatever this answers.
bool exceeds_bounds(std::string_view text) {
    int depth = 0;
    std::size_t values = 1;
    bool opened = false;  // just past '[' or '{', where the next token tells whether it is empty
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '\0')
            return false;
        if (is_space(c))
            continue;
        if (opened && c != ']' && c != '}')
            ++values;
        opened = false;
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > JsonReader::kMaxDepth)
                return true;
            opened = true;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == ',') {
            ++values;
        }
        if (values > JsonReader::kMaxValues)
            return true;
    }
    return false;
}

}  // namespace

std::optional<nlohmann::json> JsonReader::parse(std::string_view text) {
    try {
        // Well-formed documents take the fast path, which keeps to the same bounds.
        if (auto value = JsonFastReader::read(text))
            return value;
        // nlohmann's parser takes any depth and any number of values: the bounds are checked
        // before it runs.
        if (exceeds_bounds(text))
            return std::nullopt;
        // Without exceptions the parser reports bad input as a discarded value.
        auto value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (value.is_discarded())
            return std::nullopt;
        return value;
    } catch (const std::exception&) {
        // Only allocation failures can still get here; treat them as unreadable text.
        return std::nullopt;
    }
}

}  // namespace lx
