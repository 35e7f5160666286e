#include "platform/foundation/JsonWriter.h"

namespace lx {

std::string JsonWriter::write(const nlohmann::json& value, bool pretty) {
    // nlohmann::json keeps object members in a std::map, so they come out sorted.
    return value.dump(pretty ? 2 : -1, ' ', /*ensure_ascii=*/false,
                      nlohmann::json::error_handler_t::replace);
}

}  // namespace lx
