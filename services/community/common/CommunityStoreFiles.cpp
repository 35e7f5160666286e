#include "services/community/common/CommunityStoreFiles.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/foundation/FileSystem.h"

namespace {

// SQLite seeds its randomness from the one and, when the process started with a standard
// descriptor closed, holds that number with the other; neither is a file of a store.
bool is_sqlite_device(const char* path) {
    return std::strcmp(path, "/dev/urandom") == 0 || std::strcmp(path, "/dev/null") == 0;
}

// The platform layer's "open" system call, as it calls it.
int platform_open(const char* path, int flags, int mode) {
    return CommunityStoreFiles::open(path, flags, static_cast<mode_t>(mode));
}

}  // namespace

int CommunityStoreFiles::open(const char* path, int flags, mode_t mode) {
    if (is_sqlite_device(path))
        return ::open(path, flags, mode);
    // SQLite opens a folder read-only to sync the entry of a file it made there; a folder is
    // never opened as a file, so a FIFO at the name cannot hold this open.
    if ((flags & O_ACCMODE) == O_RDONLY && !(flags & O_CREAT)) {
        const int folder = ::open(path, flags | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder >= 0)
            return folder;
    }
    // SQLite asks for the mode of the store for its -wal, -shm and -journal, and 0644 for a new
    // store: a file made here is the owner's alone whatever it asked.
    lx::FileDescriptor file = lx::FileSystem::open_own_file(path, flags, 0600);
    if (!file) {
        errno = EPERM;
        return -1;
    }
    return file.release();
}

bool CommunityStoreFiles::guard(sqlite3_vfs* platform) {
    return platform->iVersion >= 3 &&
           platform->xSetSystemCall(
               platform, "open", reinterpret_cast<sqlite3_syscall_ptr>(platform_open)) == SQLITE_OK;
}

int CommunityStoreFiles::full_pathname(sqlite3_vfs* platform,
                                       const char* name,
                                       int size,
                                       char* out) {
    const std::string_view path(name);
    const size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (last.empty() || last == "." || last == "..")
        return platform->xFullPathname(platform, name, size, out);
    // The folder's own full name follows the links on the way to it, as SQLite's does: the
    // folder is where the store is, whatever leads there.
    const std::string folder = slash == std::string_view::npos ? "."
                               : slash == 0                    ? "/"
                                                               : std::string(path.substr(0, slash));
    const int rc = platform->xFullPathname(platform, folder.c_str(), size, out);
    if ((rc & 0xff) != SQLITE_OK)
        return rc;
    std::string full(out);
    if (full.empty() || full.back() != '/')
        full += '/';
    full += last;
    if (full.size() >= static_cast<size_t>(size))
        return SQLITE_CANTOPEN;
    std::memcpy(out, full.c_str(), full.size() + 1);
    return rc;
}
