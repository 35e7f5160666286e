#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace lx::test {

// For its life every write SQLite makes to a file fails as it does on a full disk. Given a file
// (the store's reserve), the disk's only room is what that file takes, if it is there as the
// disk fills: SQLite's writes fail until it is deleted.
class FullDisk {
public:
    explicit FullDisk(const std::filesystem::path& room = {}) : unix_(sqlite3_vfs_find("unix")) {
        if (!room.empty() && std::filesystem::exists(room))
            room_ = room;
        unix_->xSetSystemCall(unix_, "write", reinterpret_cast<sqlite3_syscall_ptr>(&no_room));
        for (const char* call : {"pwrite", "pwrite64"})
            unix_->xSetSystemCall(unix_, call, reinterpret_cast<sqlite3_syscall_ptr>(&no_room_at));
    }
    ~FullDisk() {
        for (const char* call : {"write", "pwrite", "pwrite64"})
            unix_->xSetSystemCall(unix_, call, nullptr);
        room_.clear();
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    static bool has_room() { return !room_.empty() && !std::filesystem::exists(room_); }
    static ssize_t no_room(int fd, const void* bytes, size_t size) {
        if (has_room())
            return ::write(fd, bytes, size);
        errno = ENOSPC;
        return -1;
    }
    static ssize_t no_room_at(int fd, const void* bytes, size_t size, off_t offset) {
        if (has_room())
            return ::pwrite(fd, bytes, size, offset);
        errno = ENOSPC;
        return -1;
    }

    static inline std::filesystem::path room_;
    sqlite3_vfs* unix_;
};

}  // namespace lx::test
