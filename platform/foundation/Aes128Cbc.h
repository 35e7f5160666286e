#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lx {

// AES-128 in CBC mode with PKCS#7 padding (OpenSSL EVP). Keys and IVs are exactly 16 bytes;
// anything else answers nothing. Bytes travel in std::string.
class Aes128Cbc {
public:
    static constexpr size_t block_size = 16;

    // Always whole blocks: an empty input becomes one block of padding.
    static std::optional<std::string> encrypt(std::string_view plain,
                                              std::string_view key,
                                              std::string_view iv);
    // Nothing when the input is not whole blocks or the padding is wrong (a wrong key, mostly).
    static std::optional<std::string> decrypt(std::string_view cipher,
                                              std::string_view key,
                                              std::string_view iv);

    // A 16-byte key or IV from a text: its first 16 bytes, filled up with zero bytes.
    static std::string block_from_text(std::string_view text);
};

}  // namespace lx
