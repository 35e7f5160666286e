#include "platform/foundation/Sha256.h"

#include <openssl/evp.h>

#include "platform/foundation/Hex.h"
#include "platform/foundation/OpenSsl.h"

namespace lx {

std::string Sha256::digest(std::string_view data) {
    OpenSsl::start();
    std::string out(digest_size, '\0');
    unsigned int length = 0;
    // One-shot EVP digest; it fails only when memory runs out, which we do not survive anyway.
    EVP_Digest(data.data(), data.size(), reinterpret_cast<unsigned char*>(out.data()), &length,
               EVP_sha256(), nullptr);
    out.resize(length);
    return out;
}

std::string Sha256::hex(std::string_view data) {
    return Hex::encode(digest(data));
}

}  // namespace lx
