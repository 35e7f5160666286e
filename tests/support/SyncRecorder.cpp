/*
 * Replaces the C library's fsync and fdatasync in the test program. Each first records the
 * descriptor's path in a shared Recording, then either fails with EIO for paths marked failing or
 * issues the real system call directly. One mutex guards the Recording, which holds the synced
 * paths in order, a condition variable for waiters and the set of failing paths. When a kept
 * folder is set, it also holds a copy of each file under that folder as it stood at its latest
 * sync. SyncRecorder's static methods read, wait on, configure and clear this state, and
 * lay_out_power_cut writes the kept copies out to another folder.
 */
#include "tests/support/SyncRecorder.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct Recording {
    std::mutex mutex;
    std::condition_variable synced;
    std::vector<std::filesystem::path> paths;
    std::filesystem::path kept_folder;
    std::map<std::filesystem::path, std::string> kept_copies;
    std::set<std::filesystem::path> failing;
};

Recording& recording() {
    // Allocated and never freed, so it stays usable by syncs made during static destruction at
    // exit.
    static auto* state = new Recording;
    return *state;
}

std::filesystem::path path_of_descriptor(int fd) {
    std::error_code ec;
    // The /proc link yields the open file's absolute path as the kernel resolves it. An error
    // gives an empty path, which is recorded as such.
    auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    return ec ? std::filesystem::path() : path;
}

// The file's bytes as they stand, read through its descriptor; nothing for a folder.
std::optional<std::string> contents_of(int fd) {
    struct stat info {};
    // Folders and other non-regular files yield nothing, so syncing a directory keeps no copy.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    std::string bytes(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    // pread at explicit offsets leaves the descriptor's file position alone, so the code under
    // test keeps writing where it was. Short reads loop, and an error or end of file stops early.
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    // A file that shrank since fstat yields only the bytes actually read.
    bytes.resize(done);
    return bytes;
}

// Notes the sync and keeps the file's copy; false when the sync is to fail.
bool note_sync(int fd) {
    const std::filesystem::path path = path_of_descriptor(fd);
    Recording& state = recording();
    std::lock_guard lock(state.mutex);
    // Every sync is noted and waiters are woken before anything else is checked, including syncs
    // that will fail.
    state.paths.push_back(path);
    state.synced.notify_all();
    // Failing paths are stored weakly_canonical, so they can match the resolved paths /proc gives.
    if (state.failing.count(path))
        return false;
    if (state.kept_folder.empty())
        return true;
    const auto relative = path.lexically_relative(state.kept_folder);
    // A file outside the kept folder gives a relative path starting with "..": kept /t/db and
    // synced /t/x gives ../x, and that file is not copied.
    if (relative.empty() || *relative.begin() == "..")
        return true;
    if (auto bytes = contents_of(fd))
        state.kept_copies[relative] = std::move(*bytes);
    return true;
}

int failed_sync() {
    errno = EIO;
    return -1;
}

}  // namespace

// Stand in for the C library's in the test program: note the path (and keep a copy), then
// flush. The copy is taken before the flush; the flush makes durable what it copied.
extern "C" int fsync(int fd) {
    if (!note_sync(fd))
        return failed_sync();
    // Calls the kernel through syscall, since calling fsync by name here would reach this very
    // definition.
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) {
    if (!note_sync(fd))
        return failed_sync();
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

std::vector<std::filesystem::path> SyncRecorder::synced_paths() {
    std::lock_guard lock(recording().mutex);
    return recording().paths;
}

namespace {

// The caller must hold state.mutex. Paths are compared whole and exactly.
int count_of_locked(const Recording& state, const std::filesystem::path& path) {
    int count = 0;
    for (const auto& synced : state.paths)
        count += synced == path ? 1 : 0;
    return count;
}

}  // namespace

int SyncRecorder::sync_count(const std::filesystem::path& path) {
    std::lock_guard lock(recording().mutex);
    return count_of_locked(recording(), path);
}

bool SyncRecorder::wait_for_sync_count(const std::filesystem::path& path, int count) {
    Recording& state = recording();
    std::unique_lock lock(state.mutex);
    // The predicate is rechecked on each notify, with the wait bounded at ten seconds.
    return state.synced.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return count_of_locked(state, path) >= count; });
}

void SyncRecorder::reset() {
    Recording& state = recording();
    std::lock_guard lock(state.mutex);
    state.paths.clear();
    state.kept_folder.clear();
    state.kept_copies.clear();
    state.failing.clear();
}

void SyncRecorder::fail_syncs_of(const std::filesystem::path& path) {
    Recording& state = recording();
    std::lock_guard lock(state.mutex);
    // weakly_canonical resolves only the part that exists, so the file need not exist yet.
    state.failing.insert(std::filesystem::weakly_canonical(path));
}

void SyncRecorder::keep_synced_files_under(const std::filesystem::path& folder) {
    Recording& state = recording();
    std::lock_guard lock(state.mutex);
    // Only syncs made after this call are copied; earlier syncs of the same files leave no copy.
    state.kept_folder = std::filesystem::weakly_canonical(folder);
}

void SyncRecorder::lay_out_power_cut(const std::filesystem::path& to) {
    Recording& state = recording();
    std::lock_guard lock(state.mutex);
    // A file synced only before the folder was kept, or never synced, has no copy and is not
    // written.
    for (const auto& [relative, bytes] : state.kept_copies) {
        // A file deleted since (a rollback journal) is gone; SQLite syncs the folder after.
        if (!std::filesystem::exists(state.kept_folder / relative))
            continue;
        const auto path = to / relative;
        std::filesystem::create_directories(path.parent_path());
        // Replaces any file already at the destination path.
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}
