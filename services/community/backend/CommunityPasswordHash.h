#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Salted scrypt password hashes (OpenSSL EVP_PBE_scrypt), stored as
// "scrypt$N$r$p$<salt hex>$<hash hex>" so the cost can rise without breaking stored rows.
class CommunityPasswordHash {
public:
    struct Cost {
        uint64_t n = 1 << 15;
        uint32_t r = 8;
        uint32_t p = 1;
    };

    // Empty when scrypt or the random source failed.
    static std::string hash(std::string_view password, Cost cost);
    // Constant-time comparison; false for a malformed stored text.
    static bool verify(std::string_view password, std::string_view stored);
};
