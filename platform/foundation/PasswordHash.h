#pragma once

#include <string>
#include <string_view>

namespace lx {

// Salted, slow password hashes for storing passwords: PBKDF2-HMAC-SHA256 with a random 16-byte
// salt. The stored text describes itself, "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>",
// so the work factor can rise later without breaking stored hashes.
class PasswordHash {
public:
    static constexpr int default_iterations = 200000;

    // An empty text when the system could not give random bytes.
    static std::string hash(std::string_view password, int iterations = default_iterations);
    // Compares in constant time; false for a malformed stored text.
    static bool verify(std::string_view password, std::string_view stored);
};

}  // namespace lx
