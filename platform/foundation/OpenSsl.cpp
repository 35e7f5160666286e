#include "platform/foundation/OpenSsl.h"

#include <openssl/ssl.h>

namespace lx {

void OpenSsl::start() {
    // Only the first initialisation decides whether OpenSSL registers its exit handler.
    static const bool started = OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
    (void)started;
}

}  // namespace lx
