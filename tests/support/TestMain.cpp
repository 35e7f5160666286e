#include <gtest/gtest.h>

#include "platform/foundation/OpenSsl.h"
#include "platform/host/ProcessExit.h"

namespace {

// Only OpenSSL's first start decides whether it frees its shared state at exit, and the test
// programs link cpp-httplib's library, whose constructor starts OpenSSL (asking for nothing of
// the kind) before main. An entry of the program's pre-initialisation array runs before any
// library's constructor, so OpenSSL starts here first, as it does in the application's main.
void start_open_ssl() {
    lx::OpenSsl::start();
}

[[gnu::used, gnu::section(".preinit_array")]] void (*const start_open_ssl_first)() = start_open_ssl;

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Work a test left running ends before the caches and libraries it uses go.
    return lx::ProcessExit::finish(RUN_ALL_TESTS());
}
