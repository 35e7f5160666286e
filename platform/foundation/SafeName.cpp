/*
 * Decides whether an outside name may become one path component. is_safe rejects in turn: an empty
 * name, one that is too long, one with a leading dot and one containing "..". It then walks the
 * bytes, requiring each ASCII byte to be in a small allowed set. Each multibyte sequence is
 * decoded with U8_NEXT and must be an ICU letter or digit.
 */
#include "platform/foundation/SafeName.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "platform/foundation/FileSystem.h"

namespace lx {

namespace {

bool is_safe_ascii(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

}  // namespace

bool SafeName::is_safe(std::string_view name) {
    // The limit counts bytes, not characters, so a name in another script reaches it sooner.
    if (name.empty() || name.size() > FileSystem::max_atomic_name_bytes || name.front() == '.')
        return false;
    if (name.find("..") != std::string_view::npos)
        return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    int32_t length = static_cast<int32_t>(name.size());
    for (int32_t i = 0; i < length;) {
        if (bytes[i] < 0x80) {
            if (!is_safe_ascii(static_cast<char>(bytes[i])))
                return false;
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT gives a negative code point for ill-formed UTF-8, which is rejected here. So
        // "名.txt" passes, while ".env" and "a..b" fail earlier.
        if (c < 0 || !u_isalnum(c))
            return false;
    }
    return true;
}

}  // namespace lx
