/*
 * Encrypts and decrypts with AES-128-CBC through OpenSSL's EVP cipher interface. encrypt and
 * decrypt both go through one run helper that differs only in its direction flag. decrypt first
 * turns away input that is empty or not a multiple of 16 bytes, and run turns away any key or IV
 * that is not exactly 16 bytes. Each failure comes back as an empty optional. block_from_text
 * stands apart: it shapes any text into a 16-byte key or IV.
 */
#include "platform/foundation/Aes128Cbc.h"

#include <climits>
#include <memory>

#include <openssl/evp.h>

#include "platform/foundation/OpenSsl.h"

namespace lx {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::optional<std::string> run(bool encrypt,
                               std::string_view input,
                               std::string_view key,
                               std::string_view iv) {
    if (key.size() != Aes128Cbc::block_size || iv.size() != Aes128Cbc::block_size)
        return std::nullopt;
    // OpenSSL takes lengths as int and the output buffer adds one block, so inputs within 16 bytes
    // of INT_MAX are refused before the casts below could wrap.
    if (input.size() > static_cast<size_t>(INT_MAX) - Aes128Cbc::block_size)
        return std::nullopt;
    OpenSsl::start();
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context)
        return std::nullopt;
    const auto* key_bytes = reinterpret_cast<const unsigned char*>(key.data());
    const auto* iv_bytes = reinterpret_cast<const unsigned char*>(iv.data());
    if (EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key_bytes, iv_bytes,
                          encrypt ? 1 : 0) != 1)
        return std::nullopt;

    // One block more than the input, for the padding encryption adds: 20 bytes in gives 16 from
    // the update and 16 from the final step, 32 out.
    std::string output(input.size() + Aes128Cbc::block_size, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    int final_written = 0;
    if (EVP_CipherUpdate(context.get(), out, &written,
                         reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1)
        return std::nullopt;
    // Reports a wrong padding, and an input that is not whole blocks, on decryption.
    if (EVP_CipherFinal_ex(context.get(), out + written, &final_written) != 1)
        return std::nullopt;
    // Shrinks the buffer to what was written. Decrypting those 32 bytes gives 16 from the update
    // and 4 from the final step, with the padding stripped.
    output.resize(static_cast<size_t>(written + final_written));
    return output;
}

}  // namespace

std::optional<std::string> Aes128Cbc::encrypt(std::string_view plain,
                                              std::string_view key,
                                              std::string_view iv) {
    return run(true, plain, key, iv);
}

std::optional<std::string> Aes128Cbc::decrypt(std::string_view cipher,
                                              std::string_view key,
                                              std::string_view iv) {
    // An empty input fails here, before OpenSSL is reached; run still takes an empty plain text
    // when encrypting.
    if (cipher.empty() || cipher.size() % block_size != 0)
        return std::nullopt;
    return run(false, cipher, key, iv);
}

std::string Aes128Cbc::block_from_text(std::string_view text) {
    // substr clamps to the text, so "abc" gives 3 bytes followed by 13 zero bytes, while a 20-byte
    // text keeps only its first 16.
    std::string block(text.substr(0, block_size));
    block.resize(block_size, '\0');
    return block;
}

}  // namespace lx
