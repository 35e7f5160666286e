#include "platform/foundation/JsonReader.h"

#include <cstdint>
#include <string>

#include <simdjson.h>

namespace lx {

namespace {

// The element's value as T; its type has been checked, so the read cannot fail.
template <typename T>
T read(simdjson::dom::element element) {
    T value{};
    if (element.get(value) != simdjson::SUCCESS)
        return T{};
    return value;
}

// The same value as nlohmann's own parser makes: non-negative integers unsigned, a repeated
// key keeping its last value.
nlohmann::json to_json(simdjson::dom::element element) {
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
        case Type::ARRAY: {
            nlohmann::json array = nlohmann::json::array();
            for (simdjson::dom::element child : read<simdjson::dom::array>(element))
                array.push_back(to_json(child));
            return array;
        }
        case Type::OBJECT: {
            nlohmann::json object = nlohmann::json::object();
            for (simdjson::dom::key_value_pair field : read<simdjson::dom::object>(element))
                object[std::string(field.key)] = to_json(field.value);
            return object;
        }
        case Type::INT64: {
            const auto value = read<std::int64_t>(element);
            if (value >= 0)
                return static_cast<std::uint64_t>(value);
            return value;
        }
        case Type::UINT64:
            return read<std::uint64_t>(element);
        case Type::DOUBLE:
            return read<double>(element);
        case Type::STRING:
            return std::string(read<std::string_view>(element));
        case Type::BOOL:
            return read<bool>(element);
        case Type::NULL_VALUE:
            break;
    }
    return nullptr;
}

std::optional<nlohmann::json> parse_leniently(std::string_view text) {
    try {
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

}  // namespace

std::optional<nlohmann::json> JsonReader::parse(std::string_view text) {
    // The fast reader takes well-formed documents; anything it refuses (a byte order mark,
    // deep nesting, numbers past 64 bits, text that is not JSON) goes to the lenient one,
    // which decides.
    try {
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        if (parser.parse(text.data(), text.size()).get(root) == simdjson::SUCCESS)
            return to_json(root);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return parse_leniently(text);
}

}  // namespace lx
