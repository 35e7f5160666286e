// Reads the character references of any bytes, as an element's text and as an attribute value:
// it must never crash or hang, and text without a "&" must come back unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/foundation/HtmlEntities.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string decoded = lx::HtmlEntities::decode_text(text);
    lx::HtmlEntities::decode_attribute(text);
    if (text.find('&') == std::string_view::npos && decoded != text)
        __builtin_trap();
    return 0;
}
