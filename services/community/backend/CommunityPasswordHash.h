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
    // A hash of a random password at the cost, made once per cost. A login for an address with
    // no account is verified against it, so it takes as long as one with an account and the
    // time tells nobody which addresses are registered.
    static std::string dummy(Cost cost);
    // How many keys this process has derived (tests count the work a login does).
    static uint64_t derivations();
};
