#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "community/foundation/KXComTools.h"
#include "platform/foundation/LocalDateTime.h"

// The community tools that read text from outside: links tapped in post bodies (their query
// and the ids taken from it), server times and colour texts. None may crash or hang, and every
// id handed on must have the community's id form.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto& [key, value] : KXComTools::parseWebViewRequestString(text)) {
        // Pieces are split on "&" and need exactly one "=".
        if (key.find('&') != std::string::npos || value.find('&') != std::string::npos ||
            value.find('=') != std::string::npos)
            std::abort();
    }
    for (const char* key : {"topic_id", "user_id"}) {
        auto id = KXComTools::communityIdInLink(text, key);
        if (id && !KXComTools::isCommunityId(*id))
            std::abort();
    }
    timeTextFromDateString(nlohmann::json(text), 1469059200.0);
    // A server time that reads writes back as the same fields.
    if (auto time = lx::LocalDateTime::parse(text)) {
        if (lx::LocalDateTime::parse(time->text()) != time)
            std::abort();
    }
    KXComTools::colorWithHexString(text);
    KXComTools::getStringLengthWithString(text);
    return 0;
}
