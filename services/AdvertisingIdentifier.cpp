/*
 * Returns a random version 4 UUID in upper-case hex. A well-formed one kept in the user defaults
 * is read back; otherwise a new one is made and stored. The whole check runs under one static
 * mutex.
 */
#include "services/AdvertisingIdentifier.h"

#include <array>
#include <cstdint>
#include <mutex>

#include <openssl/rand.h>

#include "platform/foundation/UserDefaults.h"

namespace {

std::string make_uuid() {
    std::array<std::uint8_t, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        return {};
    bytes[6] = (bytes[6] & 0x0f) | 0x40;  // version 4: random
    bytes[8] = (bytes[8] & 0x3f) | 0x80;  // the RFC 4122 variant
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens go before bytes 4, 6, 8 and 10. That puts them at characters 8, 13, 18 and 23 of
        // the 36-character text, the positions is_uuid checks.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0f];
    }
    return text;
}

}  // namespace

bool AdvertisingIdentifier::is_uuid(const std::string& text) {
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

std::string AdvertisingIdentifier::uuid_string() {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto& defaults = lx::UserDefaults::standard();
    // A kept value that fails is_uuid, such as one in lower case, is replaced by a new one.
    if (auto kept = defaults.string(defaults_key); kept && is_uuid(*kept))
        return *kept;
    std::string made = make_uuid();
    defaults.set_string(defaults_key, made);
    return made;
}
