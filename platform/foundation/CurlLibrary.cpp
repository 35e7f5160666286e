#include "platform/foundation/CurlLibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <memory>

#include "platform/foundation/OpenSsl.h"

namespace lx {

namespace {

constexpr const char* kCurlName = "libcurl.so.4";

// Null, with the reason in `error`, when the library or one of its functions is missing.
std::unique_ptr<CurlLibrary> open_curl(std::string& error) {
    void* handle = dlopen(kCurlName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = reason ? reason : kCurlName;
        return nullptr;
    }
    auto library = std::make_unique<CurlLibrary>();
    bool complete = true;
#define LX_CURL_LOOKUP(name)                                                                 \
    library->name = reinterpret_cast<decltype(library->name)>(dlsym(handle, "curl_" #name)); \
    if (!library->name) {                                                                    \
        error = std::string(kCurlName) + " has no curl_" #name;                              \
        complete = false;                                                                    \
    }
    LX_CURL_FUNCTIONS(LX_CURL_LOOKUP)
#undef LX_CURL_LOOKUP
    // The handle stays open for the process: transfers may still run on workers at exit.
    if (!complete)
        return nullptr;
    OpenSsl::start();
    if (library->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        error = "libcurl could not set itself up";
        return nullptr;
    }
    return library;
}

}  // namespace

const CurlLibrary* CurlLibrary::load(std::string* error) {
    struct Loaded {
        std::string reason;
        const CurlLibrary* library = nullptr;
    };
    // Loaded by the first caller while callers on other threads wait. Never destroyed: a
    // transfer on a worker may still be using it while the process exits.
    static const Loaded* const loaded = [] {
        auto* made = new Loaded;
        made->library = open_curl(made->reason).release();
        return made;
    }();
    if (!loaded->library && error)
        *error = loaded->reason;
    return loaded->library;
}

void CurlLibrary::skip_unused_setup() {
    ::setenv("GNUTLS_NO_IMPLICIT_INIT", "1", 0);
}

}  // namespace lx
