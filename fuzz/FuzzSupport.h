#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"

// What every fuzz target shares: the input as text, a check that stops the run on a broken
// promise, input split into pieces, and an app home of its own for targets that read files.
namespace lx::fuzz {

inline std::string_view as_text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Unlike assert, holds in every build type: a failed check is a finding, so it aborts and
// libFuzzer saves the input.
#define LX_FUZZ_CHECK(condition)                                                               \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

// Uses a value read from outside as the app does: copies, compares and writes it, each of which
// recurses through its nesting. A reader that let through a value nested too deep for these
// crashes here.
inline void copy_and_walk(const nlohmann::json& value) {
    const nlohmann::json copy = value;
    LX_FUZZ_CHECK(copy == value);
    LX_FUZZ_CHECK(!copy.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).empty());
}

// Takes pieces off the front of an input: a selector byte, then texts up to a separator, the
// rest last. A short input gives zeros and empty texts, so every input is usable.
class FuzzInput {
public:
    explicit FuzzInput(std::string_view text) : rest_(text) {}
    FuzzInput(const uint8_t* data, size_t size) : rest_(as_text(data, size)) {}

    uint8_t byte() {
        if (rest_.empty())
            return 0;
        auto value = static_cast<uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return value;
    }

    // The text up to the next separator (dropped), or the rest when there is none.
    std::string_view piece(char separator = '\n') {
        size_t end = rest_.find(separator);
        std::string_view piece = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        return piece;
    }

    template <typename T, size_t N>
    const T& pick(const T (&table)[N]) {
        return table[byte() % N];
    }

    std::string_view rest() const { return rest_; }

private:
    std::string_view rest_;
};

// A temporary app home, with a bundle folder as the resource folder, made on first use and
// removed when the process exits normally (a crash leaves it behind). `reread()` makes every reader
// of the home's files (user defaults, settings, the kept configuration) read them again on its next
// use.
class FuzzHome {
public:
    static FuzzHome& shared() {
        static auto* home = new FuzzHome();
        return *home;
    }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path bundle() const { return path_ / "bundle"; }

    // False when the file cannot be written (a name too long for the file system, say).
    bool write(const std::filesystem::path& file, std::string_view contents) {
        return FileSystem::create_directories(file.parent_path()) &&
               FileSystem::write_file_atomic(file, contents);
    }

    // Empties the home but keeps it current, then has its readers start over.
    void clear() {
        FileSystem::remove_all(path_);
        FileSystem::create_directories(bundle());
        reread();
    }

    void reread() { AppPaths::set_home(path_); }

private:
    FuzzHome() {
        path_ = make_temporary_folder();
        FileSystem::create_directories(bundle());
        AppPaths::set_home(path_);
        AppPaths::set_resource_dir(bundle());
        std::atexit([] { FileSystem::remove_all(shared().path_); });
    }

    // In memory where the system offers it: every atomic write syncs to the disk, which would
    // otherwise hold a target to a few dozen inputs a second.
    static std::filesystem::path make_temporary_folder() {
        for (std::filesystem::path base :
             {std::filesystem::path("/dev/shm"), std::filesystem::temp_directory_path()}) {
            std::string pattern = (base / "lingxi-fuzz-XXXXXX").string();
            if (::mkdtemp(pattern.data()))
                return pattern;
        }
        std::perror("fuzz: cannot create a temporary app home");
        std::abort();
    }

    std::filesystem::path path_;
};

}  // namespace lx::fuzz
