#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lx {

// File operations that answer with values instead of throwing. Byte contents travel in
// std::string.
class FileSystem {
public:
    static bool exists(const std::filesystem::path& path);
    static bool is_directory(const std::filesystem::path& path);
    // True when the folder exists afterwards (also when it already did).
    static bool create_directories(const std::filesystem::path& path);
    // The whole file, or nothing when it is missing, a folder or unreadable.
    static std::optional<std::string> read_file(const std::filesystem::path& path);
    // Writes to a temporary file in the same folder, flushes it to the disk and renames it over
    // the target, so a reader sees the old or the new content, never a part. The folder must
    // exist. On failure the target is untouched, no temporary file is left, and the answer is
    // false. A new file gets mode 0644; a replaced one keeps its mode.
    static bool write_file_atomic(const std::filesystem::path& path, std::string_view data);
    // Removes a file or an empty folder; true when nothing is there afterwards.
    static bool remove(const std::filesystem::path& path);
    // Removes a folder with everything in it; true when nothing is there afterwards.
    static bool remove_all(const std::filesystem::path& path);
    // The names of the entries in a folder, sorted; empty when it is missing or unreadable.
    static std::vector<std::string> list_directory(const std::filesystem::path& path);
};

}  // namespace lx
