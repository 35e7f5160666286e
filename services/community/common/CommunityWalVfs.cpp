#include "services/community/common/CommunityWalVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <string>

namespace {

constexpr const char* wal_vfs_name = "lingxi-wal";
// The platform's layer writes at most 128 KiB less one byte a call (it masks a larger size
// down), so gathered bytes go out in pieces of this size, and as soon as a piece is full.
constexpr size_t wal_write_bytes = 124 * 1024;
// A frame's header: page number, then the database size in pages for a commit frame (else 0).
constexpr int wal_frame_header_bytes = 24;

sqlite3_vfs* wal_platform_vfs = nullptr;

// A log file opened through this layer: its own header, then the platform's file.
struct WalFile {
    sqlite3_file base;
    sqlite3_file* real;
    // Bytes not yet written, which belong at `pending_offset` and after.
    std::string pending;
    sqlite3_int64 pending_offset = 0;
    // Where the log's frames end: writes from here on add to it and are gathered.
    sqlite3_int64 log_end = 0;
    // The last write was a commit frame's header: its page completes the transaction.
    bool commit_header = false;
};

WalFile* wal_file(sqlite3_file* file) {
    return reinterpret_cast<WalFile*>(file);
}

int wal_flush(WalFile* file) {
    int rc = SQLITE_OK;
    for (size_t done = 0; done < file->pending.size() && rc == SQLITE_OK;) {
        const size_t piece = std::min(wal_write_bytes, file->pending.size() - done);
        rc = file->real->pMethods->xWrite(file->real, file->pending.data() + done,
                                          static_cast<int>(piece),
                                          file->pending_offset + static_cast<sqlite3_int64>(done));
        done += piece;
    }
    file->pending.clear();
    return rc;
}

int wal_close(sqlite3_file* file) {
    WalFile* wal = wal_file(file);
    const int flushed = wal_flush(wal);
    const int closed = wal->real->pMethods ? wal->real->pMethods->xClose(wal->real) : SQLITE_OK;
    wal->~WalFile();
    return flushed != SQLITE_OK ? flushed : closed;
}

int wal_read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    WalFile* wal = wal_file(file);
    if (int rc = wal_flush(wal); rc != SQLITE_OK)
        return rc;
    return wal->real->pMethods->xRead(wal->real, buffer, amount, offset);
}

int wal_write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    WalFile* wal = wal_file(file);
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Only frames added to the log are gathered, up to a commit frame, which ends them. A write
    // before the log's end changes a frame already there (a page written again within its
    // transaction, a checksum made again after it): it goes out at once, after what is
    // gathered, so nothing is ever left waiting behind a commit. The log's own header at the
    // start begins the log again.
    if (offset != 0 && offset < wal->log_end) {
        wal->commit_header = false;
        if (int rc = wal_flush(wal); rc != SQLITE_OK)
            return rc;
        return wal->real->pMethods->xWrite(wal->real, data, amount, offset);
    }
    if (offset != wal->pending_offset + static_cast<sqlite3_int64>(wal->pending.size())) {
        if (int rc = wal_flush(wal); rc != SQLITE_OK)
            return rc;
        wal->pending_offset = offset;
    }
    wal->pending.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(amount));
    wal->log_end = offset + amount;
    const bool completes_commit = wal->commit_header && amount != wal_frame_header_bytes;
    wal->commit_header =
        amount == wal_frame_header_bytes && (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
    if (completes_commit || wal->pending.size() >= wal_write_bytes)
        return wal_flush(wal);
    return SQLITE_OK;
}

int wal_truncate(sqlite3_file* file, sqlite3_int64 size) {
    WalFile* wal = wal_file(file);
    if (int rc = wal_flush(wal); rc != SQLITE_OK)
        return rc;
    wal->log_end = std::min(wal->log_end, size);
    return wal->real->pMethods->xTruncate(wal->real, size);
}

int wal_sync(sqlite3_file* file, int flags) {
    WalFile* wal = wal_file(file);
    if (int rc = wal_flush(wal); rc != SQLITE_OK)
        return rc;
    return wal->real->pMethods->xSync(wal->real, flags);
}

int wal_file_size(sqlite3_file* file, sqlite3_int64* size) {
    WalFile* wal = wal_file(file);
    if (int rc = wal_flush(wal); rc != SQLITE_OK)
        return rc;
    return wal->real->pMethods->xFileSize(wal->real, size);
}

int wal_lock(sqlite3_file* file, int level) {
    sqlite3_file* real = wal_file(file)->real;
    return real->pMethods->xLock(real, level);
}

int wal_unlock(sqlite3_file* file, int level) {
    sqlite3_file* real = wal_file(file)->real;
    return real->pMethods->xUnlock(real, level);
}

int wal_check_reserved_lock(sqlite3_file* file, int* out) {
    sqlite3_file* real = wal_file(file)->real;
    return real->pMethods->xCheckReservedLock(real, out);
}

int wal_file_control(sqlite3_file* file, int op, void* arg) {
    WalFile* wal = wal_file(file);
    if (int rc = wal_flush(wal); rc != SQLITE_OK)
        return rc;
    return wal->real->pMethods->xFileControl(wal->real, op, arg);
}

int wal_sector_size(sqlite3_file* file) {
    sqlite3_file* real = wal_file(file)->real;
    return real->pMethods->xSectorSize(real);
}

int wal_device_characteristics(sqlite3_file* file) {
    sqlite3_file* real = wal_file(file)->real;
    return real->pMethods->xDeviceCharacteristics(real);
}

// Version 1 methods: a log file has no shared memory and is never mapped.
const sqlite3_io_methods wal_methods = {
    1,
    wal_close,
    wal_read,
    wal_write,
    wal_truncate,
    wal_sync,
    wal_file_size,
    wal_lock,
    wal_unlock,
    wal_check_reserved_lock,
    wal_file_control,
    wal_sector_size,
    wal_device_characteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Every file but a log is the platform's own, opened in place; a log gets the layer in front.
int wal_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    if (!(flags & SQLITE_OPEN_WAL))
        return wal_platform_vfs->xOpen(wal_platform_vfs, name, file, flags, out_flags);
    auto* wal = new (file) WalFile{};
    wal->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(WalFile));
    const int rc = wal_platform_vfs->xOpen(wal_platform_vfs, name, wal->real, flags, out_flags);
    if (rc != SQLITE_OK) {
        // SQLite does not close a file that failed to open, so the platform's half is closed
        // here if it got that far.
        if (wal->real->pMethods)
            wal->real->pMethods->xClose(wal->real);
        wal->~WalFile();
        file->pMethods = nullptr;
        return rc;
    }
    wal->base.pMethods = &wal_methods;
    return SQLITE_OK;
}

int wal_delete(sqlite3_vfs*, const char* name, int sync_dir) {
    return wal_platform_vfs->xDelete(wal_platform_vfs, name, sync_dir);
}

int wal_access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return wal_platform_vfs->xAccess(wal_platform_vfs, name, flags, out);
}

int wal_full_pathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return wal_platform_vfs->xFullPathname(wal_platform_vfs, name, size, out);
}

void* wal_dl_open(sqlite3_vfs*, const char* name) {
    return wal_platform_vfs->xDlOpen(wal_platform_vfs, name);
}

void wal_dl_error(sqlite3_vfs*, int size, char* out) {
    wal_platform_vfs->xDlError(wal_platform_vfs, size, out);
}

void (*wal_dl_sym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return wal_platform_vfs->xDlSym(wal_platform_vfs, handle, symbol);
}

void wal_dl_close(sqlite3_vfs*, void* handle) {
    wal_platform_vfs->xDlClose(wal_platform_vfs, handle);
}

int wal_randomness(sqlite3_vfs*, int size, char* out) {
    return wal_platform_vfs->xRandomness(wal_platform_vfs, size, out);
}

int wal_sleep(sqlite3_vfs*, int microseconds) {
    return wal_platform_vfs->xSleep(wal_platform_vfs, microseconds);
}

int wal_current_time(sqlite3_vfs*, double* out) {
    return wal_platform_vfs->xCurrentTime(wal_platform_vfs, out);
}

int wal_get_last_error(sqlite3_vfs*, int size, char* out) {
    return wal_platform_vfs->xGetLastError(wal_platform_vfs, size, out);
}

int wal_current_time_int64(sqlite3_vfs*, sqlite3_int64* out) {
    return wal_platform_vfs->xCurrentTimeInt64(wal_platform_vfs, out);
}

int wal_set_system_call(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
    return wal_platform_vfs->xSetSystemCall(wal_platform_vfs, name, call);
}

sqlite3_syscall_ptr wal_get_system_call(sqlite3_vfs*, const char* name) {
    return wal_platform_vfs->xGetSystemCall(wal_platform_vfs, name);
}

const char* wal_next_system_call(sqlite3_vfs*, const char* name) {
    return wal_platform_vfs->xNextSystemCall(wal_platform_vfs, name);
}

bool register_wal_vfs() {
    wal_platform_vfs = sqlite3_vfs_find("unix");
    if (!wal_platform_vfs || wal_platform_vfs->iVersion < 3)
        return false;
    static sqlite3_vfs vfs = {
        3,
        static_cast<int>(sizeof(WalFile)) + wal_platform_vfs->szOsFile,
        wal_platform_vfs->mxPathname,
        nullptr,
        wal_vfs_name,
        nullptr,
        wal_open,
        wal_delete,
        wal_access,
        wal_full_pathname,
        wal_dl_open,
        wal_dl_error,
        wal_dl_sym,
        wal_dl_close,
        wal_randomness,
        wal_sleep,
        wal_current_time,
        wal_get_last_error,
        wal_current_time_int64,
        wal_set_system_call,
        wal_get_system_call,
        wal_next_system_call,
    };
    return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
}

}  // namespace

const char* CommunityWalVfs::name() {
    static const bool registered = register_wal_vfs();
    return registered ? wal_vfs_name : nullptr;
}
