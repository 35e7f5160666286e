#pragma once

namespace lx {

// Every use of OpenSSL (ciphers, digests, random bytes, TLS through libcurl) starts it here
// first. OpenSSL then skips the clean-up it would run at exit: pool workers are left running
// while the process exits, and one still inside a fetch would use freed state.
class OpenSsl {
public:
    OpenSsl() = delete;

    static void start();
};

}  // namespace lx
