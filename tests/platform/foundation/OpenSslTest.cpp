#include <gtest/gtest.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstdlib>

namespace {

// OpenSSL settles at its first initialisation whether it frees its shared state at exit. A test
// program starts it before anything else, as the application does, so code that calls OpenSSL
// directly before any of ours (random bytes for an id, say) still leaves that state alone at
// exit, where a pool worker may be using it.
TEST(OpenSslTest, SharedStateOutlivesExitWhenADirectCallComesFirst) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, started as any test is
    EXPECT_EXIT(
        {
            unsigned char bytes[16];
            RAND_bytes(bytes, sizeof bytes);
            // Runs only inside OpenSSL's exit clean-up.
            OPENSSL_atexit([] { std::_Exit(3); });
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
