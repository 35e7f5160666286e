/*
 * Carries out file operations with POSIX calls where std::filesystem gives too little control.
 * Reads accept only regular files and cap their size. Appends refuse links and files with more
 * than one link. Writes go through a hidden temporary file that is synced, then renamed over the
 * target. The temporary's name follows one pattern, shared by write_file_atomic, is_temp_name and
 * remove_stale_temp_files, so leftovers of an interrupted write can be found and cleared later.
 * Removal works through a Folder opened on the parent. Failures come back as false, nothing or an
 * empty descriptor.
 */
#include "platform/foundation/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/Folder.h"

namespace lx {

namespace fs = std::filesystem;

namespace {

// write_file_atomic's temporary name beside "name": ".name.tmp-XXXXXX".
constexpr std::string_view temp_prefix = ".";
constexpr std::string_view temp_marker = ".tmp-";
constexpr std::string_view temp_template = "XXXXXX";
// The name limit for atomic writes leaves room for the temporary's extra 12 bytes: 255 less 1 + 5
// + 6 gives 243.
static_assert(FileSystem::max_atomic_name_bytes ==
              255 - temp_prefix.size() - temp_marker.size() - temp_template.size());

// Loops because write may take only part of the data. An interrupted call retries; any other error
// stops with false.
bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// A regular file opened without waiting reads and writes as any other once the flag is gone.
bool clear_nonblocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    // Clears only O_NONBLOCK and keeps the other status flags.
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

bool FileSystem::is_temp_name(std::string_view name) {
    // ".a.tmp-Ab12Cd" passes: it is longer than 12 bytes, starts with ".", and ".tmp-" begins 11
    // bytes from the end. The six characters after the marker are not checked.
    const size_t tail = temp_marker.size() + temp_template.size();
    return name.size() > temp_prefix.size() + tail && name.starts_with(temp_prefix) &&
           name.substr(name.size() - tail, temp_marker.size()) == temp_marker;
}

bool FileSystem::exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool FileSystem::is_directory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool FileSystem::create_directories(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Succeeds whenever a directory stands there afterwards, so one that already existed counts as
    // success.
    return fs::is_directory(path, ec);
}

FileDescriptor FileSystem::open_regular_file(const fs::path& path) {
    // Opened without waiting: a FIFO with no writer would hold a blocking open for good. A
    // link is followed, so a link to a regular file opens the file.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        !clear_nonblocking(file.get()))
        return {};
    return file;
}

FileDescriptor FileSystem::open_own_file(const fs::path& path, int flags, mode_t mode) {
    FileDescriptor file(
        ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode));
    struct stat info {};
    // O_NOFOLLOW refuses a final link, and a link count other than 1 refuses a file that also has
    // another name. Non-blocking mode stays only when the caller asked for it.
    if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 ||
        (!(flags & O_NONBLOCK) && !clear_nonblocking(file.get())))
        return {};
    return file;
}

std::optional<std::string> FileSystem::read_file(const fs::path& path, size_t max_bytes) {
    const FileDescriptor file = open_regular_file(path);
    struct stat info {};
    // Refused before any read when the reported size already exceeds the cap.
    if (!file || ::fstat(file.get(), &info) != 0 || std::uintmax_t(info.st_size) > max_bytes)
        return std::nullopt;
    // Read straight into a buffer of the file's size; whatever the file gained since (or a
    // file that reports no size) is appended after.
    std::string data(std::size_t(info.st_size), '\0');
    std::size_t filled = 0;
    bool failed = false;
    // Returns 0 both at end of file and on error; failed tells the two apart.
    auto read_some = [&](char* into, std::size_t room) -> std::size_t {
        while (true) {
            ssize_t got = ::read(file.get(), into, room);
            if (got >= 0)
                return std::size_t(got);
            if (errno != EINTR) {
                failed = true;
                return 0;
            }
        }
    };
    while (filled < data.size()) {
        std::size_t got = read_some(data.data() + filled, data.size() - filled);
        if (got == 0)
            break;
        filled += got;
    }
    data.resize(filled);
    char more[4096];
    // Stops at end of file, on a read error, or once the data has grown past max_bytes.
    while (std::size_t got = failed ? 0 : read_some(more, sizeof more)) {
        data.append(more, got);
        failed = data.size() > max_bytes;
    }
    if (failed)
        return std::nullopt;
    return data;
}

bool FileSystem::append_file(const fs::path& path, std::string_view data) {
    const FileDescriptor file = open_own_file(path, O_WRONLY | O_APPEND | O_CREAT, 0644);
    return file && write_all(file.get(), data);
}

bool FileSystem::write_file_atomic(const fs::path& path,
                                   std::string_view data,
                                   fs::perms new_file_mode) {
    // A path ending in a separator, such as "dir/", names no file.
    if (path.filename().empty())
        return false;
    fs::path dir = path.parent_path();
    // A hidden name beside the target, so the rename stays within one file system.
    fs::path temp_path = dir / temp_prefix;
    temp_path += path.filename();
    temp_path += temp_marker;
    temp_path += temp_template;
    std::string temp = temp_path.string();
    // mkostemp replaces the six X's in place and creates the file exclusively, so two writers
    // never share a temporary.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;

    // Only permission bits are kept, and an existing target's mode wins over new_file_mode, so
    // replacing a file keeps its permissions.
    mode_t mode = static_cast<mode_t>(new_file_mode) & 07777;
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0)
        mode = existing.st_mode & 07777;

    // The contents are synced before the rename makes them visible under the target's name.
    bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, data) && ::fsync(fd) == 0;
    // close runs even after an earlier failure, and a failing close also fails the write.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Makes the rename itself durable. Failure here does not undo the write, so it is not
    // reported.
    sync_directory(dir);
    return true;
}

size_t FileSystem::remove_stale_temp_files(const fs::path& dir, double min_age_seconds) {
    using Clock = std::chrono::system_clock;
    // With min_age_seconds of 3600, the cutoff is one hour before now, and only temporaries last
    // modified before it are removed.
    const auto cutoff = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(min_age_seconds));
    const Folder folder = Folder::open(dir);
    size_t removed = 0;
    for (const auto& name : folder.names()) {
        // Only names of the temporary pattern are examined, and only regular files among them are
        // removed.
        const auto info = is_temp_name(name) ? folder.status(name) : std::nullopt;
        if (!info || !S_ISREG(info->st_mode))
            continue;
        const Clock::time_point written(std::chrono::duration_cast<Clock::duration>(
            std::chrono::seconds(info->st_mtim.tv_sec) +
            std::chrono::nanoseconds(info->st_mtim.tv_nsec)));
        if (written < cutoff && folder.remove_file(name))
            ++removed;
    }
    return removed;
}

bool FileSystem::sync_directory(const fs::path& path) {
    // An empty path, the parent of a bare file name, syncs the working directory.
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool FileSystem::remove(const fs::path& path) {
    const Folder folder = Folder::open(path.parent_path());
    // A missing parent counts as success, since there is nothing to remove.
    if (!folder)
        return !exists(path.parent_path());  // a missing path is no error
    const std::string name = path.filename().string();
    const auto info = folder.status(name);
    // With no status, success only for an ordinary name whose lookup left errno at ENOENT; "", "."
    // and ".." fail.
    if (!info)
        return !name.empty() && name != "." && name != ".." && errno == ENOENT;
    // Directories go through remove_folder, everything else through remove_file.
    return S_ISDIR(info->st_mode) ? folder.remove_folder(name) : folder.remove_file(name);
}

bool FileSystem::remove_all(const fs::path& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    return !ec;
}

std::vector<std::string> FileSystem::list_directory(const fs::path& path) {
    std::vector<std::string> names;
    std::error_code ec;
    // Stops at the first error and keeps what was listed so far; a missing directory gives an
    // empty list.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Sorted so callers see the same order on every call.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace lx
