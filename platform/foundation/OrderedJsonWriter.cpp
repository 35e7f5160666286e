/*
 * Dumps on one line (indent -1), keeping UTF-8 and writing invalid bytes as U+FFFD.
 */
#include "platform/foundation/OrderedJsonWriter.h"

namespace lx {

std::string OrderedJsonWriter::write(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', /*ensure_ascii=*/false,
                      nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace lx
