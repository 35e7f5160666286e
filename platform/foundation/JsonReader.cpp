#include "platform/foundation/JsonReader.h"

#include "platform/foundation/JsonFastReader.h"

namespace lx {

std::optional<nlohmann::json> JsonReader::parse(std::string_view text) {
    try {
        // Well-formed documents take the fast path; nlohmann's parser decides the rest.
        if (auto value = JsonFastReader::read(text))
            return value;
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
