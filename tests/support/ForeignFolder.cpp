/*
 * Writes a fixed set of small files and sparse large ones, backdates each, and records the size
 * and write time it reads back, so untouched() can later compare the folder with that record.
 */
#include "tests/support/ForeignFolder.h"

#include <chrono>
#include <fstream>
#include <vector>

namespace lx::test {

namespace fs = std::filesystem;

ForeignFolder::ForeignFolder(fs::path path) : path_(std::move(path)) {
    fs::create_directories(path_ / "sub");
    const std::pair<const char*, const char*> small[] = {
        {"a.txt", "a player's notes"}, {"b.jpg", "\xFF\xD8\xFF not the app's"}, {"sub/c.txt", "c"}};
    for (const auto& [name, text] : small)
        std::ofstream(path_ / name, std::ios::binary) << text;
    const char* const large[] = {"large-1.bin", "large-2.bin", "large-3.bin"};
    for (const char* name : large) {
        std::ofstream(path_ / name, std::ios::binary).put('x');
        // Extending the one-byte file to 100 << 20 bytes writes none of them, which is what keeps
        // it sparse.
        fs::resize_file(path_ / name, 100 << 20);
    }
    // 2001-01-01, older than anything the app writes.
    const auto old = fs::file_time_type::clock::now() -
                     (std::chrono::system_clock::now() -
                      std::chrono::system_clock::time_point(std::chrono::seconds(978307200)));
    // The time is set before size and time are read back, so the record holds what the file system
    // kept rather than the time asked for, and a later read compares equal.
    std::vector<fs::path> names = {large, large + 3};
    for (const auto& [name, text] : small)
        names.emplace_back(name);
    for (const auto& name : names) {
        fs::last_write_time(path_ / name, old);
        made_[name] = {fs::file_size(path_ / name), fs::last_write_time(path_ / name)};
    }
}

::testing::AssertionResult ForeignFolder::untouched() const {
    for (const auto& [relative, made] : made_) {
        std::error_code error;
        const auto path = path_ / relative;
        const auto size = fs::file_size(path, error);
        // A missing or unreadable file sets error rather than throwing, and is reported as gone.
        if (error)
            return ::testing::AssertionFailure() << relative << " is gone";
        if (size != made.first || fs::last_write_time(path, error) != made.second)
            return ::testing::AssertionFailure() << relative << " was changed";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace lx::test
