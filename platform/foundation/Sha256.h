#pragma once

#include <string>
#include <string_view>

namespace lx {

// SHA-256 digests (OpenSSL EVP).
class Sha256 {
public:
    static constexpr size_t digest_size = 32;

    // The 32 digest bytes.
    static std::string digest(std::string_view data);
    // The digest as 64 lowercase hexadecimal digits.
    static std::string hex(std::string_view data);
};

}  // namespace lx
