#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace lx {

// Writes JSON text whose object members keep the order in which they were inserted
// (nlohmann::ordered_json), on one line. Escaping is that of JsonWriter, so the text reads back
// through JsonReader to the same values.
class OrderedJsonWriter {
public:
    static std::string write(const nlohmann::ordered_json& value);
};

}  // namespace lx
