#include "platform/foundation/JsonReader.h"

#include "platform/foundation/JsonFastReader.h"

namespace lx {

namespace {

// Counts the nesting of arrays and objects outside strings, up to a NUL byte, where nlohmann's
// parser takes the text to end. Exact for what the parser accepts; anything else it refuses
// whatever this answers.
bool nests_deeper_than(std::string_view text, int bound) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '\0') {
            return false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > bound)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

std::optional<nlohmann::json> JsonReader::parse(std::string_view text) {
    try {
        // Well-formed documents take the fast path, which keeps to the same bound.
        if (auto value = JsonFastReader::read(text))
            return value;
        // nlohmann's parser takes any depth: the bound is checked before it runs.
        if (nests_deeper_than(text, kMaxDepth))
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
