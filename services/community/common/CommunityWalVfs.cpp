#include "services/community/common/CommunityWalVfs.h"

#include "services/community/common/CommunityStoreFiles.h"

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

struct WalFile;

// A database opened through this layer: the platform's file, and the log this connection opened
// beside it, whose gathered bytes must be gone before the log's write lock is given up.
struct MainFile {
    sqlite3_file base;
    sqlite3_file* real;
    WalFile* log = nullptr;
};

// A log file opened through this layer: its own header, then the platform's file.
struct WalFile {
    sqlite3_file base;
    sqlite3_file* real;
    MainFile* database = nullptr;
    // Bytes not yet written, which belong at `pending_offset` and after.
    std::string pending;
    sqlite3_int64 pending_offset = 0;
    // Where the log's frames end: writes from here on add to it and are gathered.
    sqlite3_int64 log_end = 0;
    // Where the page of the last commit frame's header goes: writing it completes the commit.
    sqlite3_int64 commit_page_offset = -1;
};

WalFile* wal_file(sqlite3_file* file) {
    return reinterpret_cast<WalFile*>(file);
}

MainFile* main_file(sqlite3_file* file) {
    return reinterpret_cast<MainFile*>(file);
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

// What is still gathered when a write transaction ends without its commit frame (a rollback,
// a failed commit) belongs to frames no snapshot will ever hold. Once the write lock is given
// up, another connection may commit frames at the same places, so those bytes are dropped, not
// written: written later, they would land on its commits.
void wal_drop(WalFile* file) {
    if (file->pending.empty())
        return;
    file->log_end = std::min(file->log_end, file->pending_offset);
    file->pending.clear();
    file->commit_page_offset = -1;
}

int wal_close(sqlite3_file* file) {
    WalFile* wal = wal_file(file);
    wal_drop(wal);
    if (wal->database)
        wal->database->log = nullptr;
    const int closed = wal->real->pMethods ? wal->real->pMethods->xClose(wal->real) : SQLITE_OK;
    wal->~WalFile();
    return closed;
}

int wal_read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    WalFile* wal = wal_file(file);
    if (int rc = wal_flush(wal); rc != SQLITE_OK)
        return rc;
    return wal->real->pMethods->xRead(wal->real, buffer, amount, offset);
}

bool is_commit_header(const unsigned char* bytes, int amount) {
    return amount == wal_frame_header_bytes && (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
}

int wal_write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    WalFile* wal = wal_file(file);
    const auto* bytes = static_cast<const unsigned char*>(data);
    const bool completes_commit = offset == wal->commit_page_offset;
    wal->commit_page_offset = is_commit_header(bytes, amount) ? offset + amount : -1;
    // Only frames added to the log are gathered, up to a commit frame, which ends them. A write
    // before the log's end changes a frame already there (a page written again within its
    // transaction, a checksum made again after it): it goes out at once, after what is
    // gathered, so nothing is ever left waiting behind a commit. The log's own header at the
    // start begins the log again. A log whose database is not known here cannot see its write
    // lock go, so nothing of it is gathered.
    if (!wal->database || (offset != 0 && offset < wal->log_end)) {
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

sqlite3_file* real_of(sqlite3_file* file) {
    return main_file(file)->real;
}

int main_close(sqlite3_file* file) {
    MainFile* database = main_file(file);
    if (database->log)
        database->log->database = nullptr;
    const int closed =
        database->real->pMethods ? database->real->pMethods->xClose(database->real) : SQLITE_OK;
    database->~MainFile();
    return closed;
}

int main_read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return real_of(file)->pMethods->xRead(real_of(file), buffer, amount, offset);
}

int main_write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    return real_of(file)->pMethods->xWrite(real_of(file), data, amount, offset);
}

int main_truncate(sqlite3_file* file, sqlite3_int64 size) {
    return real_of(file)->pMethods->xTruncate(real_of(file), size);
}

int main_sync(sqlite3_file* file, int flags) {
    return real_of(file)->pMethods->xSync(real_of(file), flags);
}

int main_file_size(sqlite3_file* file, sqlite3_int64* size) {
    return real_of(file)->pMethods->xFileSize(real_of(file), size);
}

int main_lock(sqlite3_file* file, int level) {
    return real_of(file)->pMethods->xLock(real_of(file), level);
}

int main_unlock(sqlite3_file* file, int level) {
    return real_of(file)->pMethods->xUnlock(real_of(file), level);
}

int main_check_reserved_lock(sqlite3_file* file, int* out) {
    return real_of(file)->pMethods->xCheckReservedLock(real_of(file), out);
}

int main_file_control(sqlite3_file* file, int op, void* arg) {
    return real_of(file)->pMethods->xFileControl(real_of(file), op, arg);
}

int main_sector_size(sqlite3_file* file) {
    return real_of(file)->pMethods->xSectorSize(real_of(file));
}

int main_device_characteristics(sqlite3_file* file) {
    return real_of(file)->pMethods->xDeviceCharacteristics(real_of(file));
}

int main_shm_map(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    return real_of(file)->pMethods->xShmMap(real_of(file), region, size, extend, out);
}

// The log's locks live in the shared memory beside the database; the first is its write lock.
// A connection holds it from its first frame of a transaction to the commit's last, so the
// layer's gathered bytes are dropped before it lets go.
int main_shm_lock(sqlite3_file* file, int offset, int count, int flags) {
    constexpr int write_lock = 0;
    MainFile* database = main_file(file);
    if (database->log && (flags & SQLITE_SHM_UNLOCK) && (flags & SQLITE_SHM_EXCLUSIVE) &&
        offset <= write_lock && write_lock < offset + count)
        wal_drop(database->log);
    return database->real->pMethods->xShmLock(database->real, offset, count, flags);
}

void main_shm_barrier(sqlite3_file* file) {
    real_of(file)->pMethods->xShmBarrier(real_of(file));
}

int main_shm_unmap(sqlite3_file* file, int delete_flag) {
    return real_of(file)->pMethods->xShmUnmap(real_of(file), delete_flag);
}

int main_fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    return real_of(file)->pMethods->xFetch(real_of(file), offset, amount, out);
}

int main_unfetch(sqlite3_file* file, sqlite3_int64 offset, void* pages) {
    return real_of(file)->pMethods->xUnfetch(real_of(file), offset, pages);
}

// Version 3 methods, as the platform's: the database shares memory with other connections and
// is read through a mapping.
const sqlite3_io_methods main_methods = {
    3,
    main_close,
    main_read,
    main_write,
    main_truncate,
    main_sync,
    main_file_size,
    main_lock,
    main_unlock,
    main_check_reserved_lock,
    main_file_control,
    main_sector_size,
    main_device_characteristics,
    main_shm_map,
    main_shm_lock,
    main_shm_barrier,
    main_shm_unmap,
    main_fetch,
    main_unfetch,
};

// Opens the platform's file behind the layer's header; false (with nothing left open) on
// failure. SQLite does not close a file that failed to open, so the platform's half is closed
// here if it got that far.
template <typename File>
int open_behind(File* layered, sqlite3_filename name, int flags, int* out_flags) {
    layered->real =
        reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(layered) + sizeof(File));
    const int rc = wal_platform_vfs->xOpen(wal_platform_vfs, name, layered->real, flags, out_flags);
    if (rc != SQLITE_OK && layered->real->pMethods)
        layered->real->pMethods->xClose(layered->real);
    return rc;
}

// A database and its log get the layer in front; every other file is the platform's own,
// opened in place.
int wal_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    if (flags & SQLITE_OPEN_MAIN_DB) {
        auto* database = new (file) MainFile{};
        if (const int rc = open_behind(database, name, flags, out_flags); rc != SQLITE_OK) {
            database->~MainFile();
            file->pMethods = nullptr;
            return rc;
        }
        database->base.pMethods = &main_methods;
        return SQLITE_OK;
    }
    if (!(flags & SQLITE_OPEN_WAL))
        return wal_platform_vfs->xOpen(wal_platform_vfs, name, file, flags, out_flags);
    auto* wal = new (file) WalFile{};
    if (const int rc = open_behind(wal, name, flags, out_flags); rc != SQLITE_OK) {
        wal->~WalFile();
        file->pMethods = nullptr;
        return rc;
    }
    wal->base.pMethods = &wal_methods;
    // The log's name leads back to its database's file, opened through this layer first.
    sqlite3_file* database = sqlite3_database_file_object(name);
    if (database && database->pMethods == &main_methods) {
        wal->database = main_file(database);
        wal->database->log = wal;
    }
    return SQLITE_OK;
}

int wal_delete(sqlite3_vfs*, const char* name, int sync_dir) {
    return wal_platform_vfs->xDelete(wal_platform_vfs, name, sync_dir);
}

int wal_access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return wal_platform_vfs->xAccess(wal_platform_vfs, name, flags, out);
}

int wal_full_pathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return CommunityStoreFiles::full_pathname(wal_platform_vfs, name, size, out);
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
    if (!wal_platform_vfs || wal_platform_vfs->iVersion < 3 ||
        !CommunityStoreFiles::guard(wal_platform_vfs))
        return false;
    static sqlite3_vfs vfs = {
        3,
        static_cast<int>(std::max(sizeof(WalFile), sizeof(MainFile))) + wal_platform_vfs->szOsFile,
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
