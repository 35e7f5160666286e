#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/foundation/FileDescriptor.h"

namespace lx {

// File operations that answer with values instead of throwing. Byte contents travel in
// std::string.
class FileSystem {
public:
    // The longest file name write_file_atomic can write: its temporary name, "." + name +
    // ".tmp-" and six characters, must itself fit the file system's 255 bytes.
    static constexpr size_t max_atomic_name_bytes = 255 - 12;

    static bool exists(const std::filesystem::path& path);
    static bool is_directory(const std::filesystem::path& path);
    // True when the folder exists afterwards (also when it already did).
    static bool create_directories(const std::filesystem::path& path);
    // The regular file at the path, opened for reading; no descriptor when it is missing,
    // unreadable or anything but a regular file (a folder, a FIFO, a device). It never waits
    // on what stands there, and a link to a regular file opens the file.
    static FileDescriptor open_regular_file(const std::filesystem::path& path);
    // The file at the path as a file of the app's own, opened with open(2)'s `flags` (made
    // `mode` when they say O_CREAT): no descriptor, and at once, unless it is a regular file with
    // one name. A link, symbolic or hard, leads to a file elsewhere that is not this one's to
    // write or narrow, and a FIFO or a device would hold the opening for good; so no link at the
    // last element is followed and what stands there is never waited on. Blocking once opened.
    static FileDescriptor open_own_file(const std::filesystem::path& path, int flags, mode_t mode);
    // The whole file, opened as open_regular_file opens it; nothing when it cannot be opened
    // so, cannot be read or holds more than `max_bytes`. The size of the opened file is held
    // against `max_bytes` before a byte is read, so a file far larger than its kind can be
    // costs nothing. Every caller names the most its file can hold: there is no default.
    static std::optional<std::string> read_file(const std::filesystem::path& path,
                                                size_t max_bytes);
    // Adds `data` at the end of the regular file at the path, made 0644 when missing. False
    // when it cannot, and at once when anything but a regular file with one name stands there:
    // a link, symbolic or hard, leads to a file elsewhere that is not this one's to add to.
    static bool append_file(const std::filesystem::path& path, std::string_view data);
    // Writes to a temporary file in the same folder, flushes it to the disk and renames it over
    // the target, so a reader sees the old or the new content, never a part. The folder must
    // exist. On failure the target is untouched, no temporary file is left, and the answer is
    // false. A new file gets `new_file_mode` (0644 unless given); a replaced one keeps its mode.
    static bool write_file_atomic(
        const std::filesystem::path& path,
        std::string_view data,
        std::filesystem::perms new_file_mode = std::filesystem::perms(0644));
    // Whether the name is one write_file_atomic gives its temporary file.
    static bool is_temp_name(std::string_view name);
    // Removes the temporary files that write_file_atomic leaves in the folder when the process
    // dies mid-write, through the folder as it stands at its name (lx::Folder): none through a
    // link there. Only regular files older than `min_age_seconds` go, so a write under way in
    // this or another process keeps its file. Answers how many were removed.
    static size_t remove_stale_temp_files(const std::filesystem::path& dir,
                                          double min_age_seconds = 60);
    // Makes the entries made, renamed or removed in a folder durable, as a file's own flush does
    // for its bytes. False when the folder cannot be opened or flushed.
    static bool sync_directory(const std::filesystem::path& path);
    // Removes a file or an empty folder through its folder as it stands at its name
    // (lx::Folder): nothing through a link at the folder's name, and a link at the path goes
    // as a link. True when nothing is there afterwards.
    static bool remove(const std::filesystem::path& path);
    // Removes a folder with everything in it; true when nothing is there afterwards. For the
    // folders a test or a benchmark made: nothing of the app home goes this way.
    static bool remove_all(const std::filesystem::path& path);
    // The names of the entries in a folder, sorted; empty when it is missing or unreadable.
    static std::vector<std::string> list_directory(const std::filesystem::path& path);
};

}  // namespace lx
