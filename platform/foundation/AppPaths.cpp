/*
 * Keeps process-wide overrides for the home and resource folders in one State that is never freed
 * and is guarded by a mutex. Whenever an override is empty, it falls back to environment variables
 * and fixed defaults. The defaults are worked out again on every call, so a changed environment
 * shows on the next read. set_home bumps an atomic generation that readers poll without the lock.
 */
#include "platform/foundation/AppPaths.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#ifndef LINGXI_RESOURCE_DIR
// The last fallback for resource_dir, used only when there is neither an override nor
// LINGXI_RESOURCES.
#define LINGXI_RESOURCE_DIR "Resource"
#endif

namespace lx {

namespace {

struct State {
    std::mutex mutex;
    std::filesystem::path home;
    std::filesystem::path resource_dir;
    std::atomic<uint64_t> generation{1};
};

State& state() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* s = new State();
    return *s;
}

std::filesystem::path env_path(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and one set to the empty text both count as absent.
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path default_home() {
    if (auto home = env_path("LINGXI_HOME"); !home.empty())
        return home;
    if (auto data = env_path("XDG_DATA_HOME"); !data.empty())
        return data / "lingxi";
    if (auto user = env_path("HOME"); !user.empty())
        return user / ".local" / "share" / "lingxi";
    // Used only when no environment variable names a folder.
    return std::filesystem::temp_directory_path() / "lingxi";
}

}  // namespace

std::filesystem::path AppPaths::home() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.home.empty() ? default_home() : s.home;
}

void AppPaths::set_home(const std::filesystem::path& home) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.home = home;
    s.generation.fetch_add(1);
}

uint64_t AppPaths::home_generation() {
    return state().generation.load();
}

std::filesystem::path AppPaths::resource_dir() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.resource_dir.empty())
        return s.resource_dir;
    if (auto env = env_path("LINGXI_RESOURCES"); !env.empty())
        return env;
    return LINGXI_RESOURCE_DIR;
}

void AppPaths::set_resource_dir(const std::filesystem::path& dir) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.resource_dir = dir;
}

}  // namespace lx
