/*
 * Hashes passwords with PBKDF2-HMAC-SHA256 through OpenSSL into the text
 * "pbkdf2-sha256$iterations$salt$key", with salt and key in hex. hash draws a fresh 16-byte salt
 * on every call and answers an empty string on any failure. verify splits the stored text on '$'
 * and refuses any malformed part. It then derives a key from the stored salt and count and
 * compares the two keys in constant time.
 */
#include "platform/foundation/PasswordHash.h"

#include <charconv>
#include <optional>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/foundation/Hex.h"
#include "platform/foundation/OpenSsl.h"

namespace lx {

namespace {

constexpr std::string_view scheme = "pbkdf2-sha256";
constexpr size_t salt_size = 16;
constexpr size_t key_size = 32;
// A stored text asking for more work than this is refused instead of tying up a thread.
constexpr int max_iterations = 10'000'000;

std::optional<std::string> derive(std::string_view password,
                                  std::string_view salt,
                                  int iterations) {
    OpenSsl::start();
    // 32 bytes, the size of a SHA-256 digest.
    std::string key(key_size, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(key.size()),
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        return std::nullopt;
    return key;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Empty parts are kept: "a$$b" gives three parts, so a stray '$' makes the count something
    // other than four.
    for (size_t pos; (pos = text.find(separator, start)) != std::string_view::npos;) {
        parts.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

std::string PasswordHash::hash(std::string_view password, int iterations) {
    if (iterations < 1 || iterations > max_iterations)
        return {};
    OpenSsl::start();
    std::string salt(salt_size, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), salt_size) != 1)
        return {};
    auto key = derive(password, salt, iterations);
    if (!key)
        return {};
    return std::string(scheme) + "$" + std::to_string(iterations) + "$" + Hex::encode(salt) + "$" +
           Hex::encode(*key);
}

bool PasswordHash::verify(std::string_view password, std::string_view stored) {
    auto parts = split(stored, '$');
    if (parts.size() != 4 || parts[0] != scheme)
        return false;
    int iterations = 0;
    // from_chars must use up the whole field, so "1000x" is refused. "-5" parses but then fails
    // the range check.
    auto [end, error] =
        std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    if (error != std::errc() || end != parts[1].data() + parts[1].size() || iterations < 1 ||
        iterations > max_iterations)
        return false;
    auto salt = Hex::decode(parts[2]);
    auto expected = Hex::decode(parts[3]);
    // The stored key must be exactly key_size bytes, so the comparison below reads within both
    // buffers.
    if (!salt || salt->empty() || !expected || expected->size() != key_size)
        return false;
    auto key = derive(password, *salt, iterations);
    // CRYPTO_memcmp takes the same time wherever the keys first differ.
    return key && CRYPTO_memcmp(key->data(), expected->data(), key_size) == 0;
}

}  // namespace lx
