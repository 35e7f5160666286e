#include "platform/host/SdlLibrary.h"

#include <dlfcn.h>

#include <memory>

namespace lx {

namespace {

constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

// Null, with the reason in `error`, when the library or one of its functions is missing.
std::unique_ptr<SdlLibrary> open_library(std::string& error) {
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = reason ? reason : kLibraryName;
        return nullptr;
    }
    auto library = std::make_unique<SdlLibrary>();
    bool complete = true;
#define LX_SDL_LOOKUP(name)                                                                 \
    library->name = reinterpret_cast<decltype(library->name)>(dlsym(handle, "SDL_" #name)); \
    if (!library->name) {                                                                   \
        error = std::string(kLibraryName) + " has no SDL_" #name;                           \
        complete = false;                                                                   \
    }
    LX_SDL_FUNCTIONS(LX_SDL_LOOKUP)
#undef LX_SDL_LOOKUP
    // The handle stays open for the process: SDL keeps threads and hooks of its own.
    return complete ? std::move(library) : nullptr;
}

}  // namespace

const SdlLibrary* SdlLibrary::load(std::string* error) {
    // Looked up once; main thread only, like the window host.
    static std::string reason;
    static const std::unique_ptr<SdlLibrary> library = open_library(reason);
    if (!library && error)
        *error = reason;
    return library.get();
}

}  // namespace lx
