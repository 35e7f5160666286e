#include "platform/foundation/OpenSsl.h"

namespace {

// libFuzzer owns main, so OpenSSL starts while the program loads, before any input is read or
// any library calls it directly: it then leaves its shared state alone at exit, where a pool
// worker of an input may still be using it.
[[maybe_unused]] const bool open_ssl_started = [] {
    lx::OpenSsl::start();
    return true;
}();

}  // namespace
