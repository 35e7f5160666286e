#include "services/community/common/CommunityDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/foundation/FileSystem.h"
#include "services/community/common/CommunityWalVfs.h"

namespace {

// Waits this long for a lock held by another connection (a test's second handle, a tool).
constexpr int busy_timeout_ms = 5000;

// Narrows the file at the name to its owner, making it (0600) when `flags` say so. Only a file
// of the store's own is touched (lx::FileSystem::open_own_file): a link, symbolic or hard,
// stands for a file elsewhere whose mode is not the store's to change, and what is no regular
// file is no store file.
void narrow_to_owner(const std::filesystem::path& file, int flags) {
    const lx::FileDescriptor opened = lx::FileSystem::open_own_file(file, O_RDONLY | flags, 0600);
    struct stat info {};
    if (opened && ::fstat(opened.get(), &info) == 0 && (info.st_mode & 077) != 0)
        ::fchmod(opened.get(), 0600);
}

// The store holds sessions, hashes and private letters: owner-only. SQLite gives the -wal and
// -shm files it creates the mode of the database file, so the file is made 0600 before SQLite
// sees it; files left by an older build are narrowed too.
void make_owner_only(const std::filesystem::path& path) {
    narrow_to_owner(path, O_CREAT);
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        narrow_to_owner(path.string() + suffix, 0);
}

}  // namespace

std::unique_ptr<CommunityDatabase> CommunityDatabase::open(const std::filesystem::path& path) {
    // Only the layer opens a store's files as its own: without it there is no store.
    const char* files = CommunityWalVfs::name();
    if (!files)
        return nullptr;
    make_owner_only(path);
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, files) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<CommunityDatabase> database(new CommunityDatabase(db));
    sqlite3_busy_timeout(db, busy_timeout_ms);
    // A write inside a request's transaction is a savepoint, whose journal of the pages it
    // changes outgrows SQLite's in-memory allowance within one post; kept in memory it costs
    // no temporary file and no system call a page.
    if (!database->exec_script("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; "
                               "PRAGMA synchronous=NORMAL; PRAGMA temp_store=MEMORY;"))
        return nullptr;
    return database;
}

CommunityDatabase::~CommunityDatabase() {
    for (auto& [sql, statement] : statements_)
        sqlite3_finalize(statement);
    sqlite3_close(db_);
}

void CommunityDatabase::release_memory() {
    sqlite3_db_release_memory(db_);
}

int64_t CommunityDatabase::cache_bytes() const {
    int current = 0;
    int highwater = 0;
    sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_USED, &current, &highwater, 0);
    return current;
}

bool CommunityDatabase::fail() {
    last_error_ = sqlite3_errmsg(db_);
    out_of_space_ = out_of_space_ || sqlite3_errcode(db_) == SQLITE_FULL;
    return false;
}

bool CommunityDatabase::exec_script(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    out_of_space_ = out_of_space_ || sqlite3_errcode(db_) == SQLITE_FULL;
    last_error_ = message ? message : "exec failed";
    sqlite3_free(message);
    return false;
}

sqlite3_stmt* CommunityDatabase::prepare(const char* sql, const SqlParams& params) {
    // Run now, the statement would be a transaction of its own: a write would be kept while
    // the rest of the writes it belongs with were undone.
    if (transaction_lost())
        return nullptr;
    sqlite3_stmt*& statement = statements_[sql];
    if (!statement) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
            SQLITE_OK) {
            statements_.erase(sql);
            fail();
            return nullptr;
        }
        if (prepare_observer_)
            prepare_observer_(sql);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    int index = 1;
    for (const auto& value : params) {
        int rc = SQLITE_OK;
        if (auto* i = std::get_if<int64_t>(&value))
            rc = sqlite3_bind_int64(statement, index, *i);
        else if (auto* d = std::get_if<double>(&value))
            rc = sqlite3_bind_double(statement, index, *d);
        else if (auto* s = std::get_if<std::string>(&value))
            rc = sqlite3_bind_text(statement, index, s->data(), static_cast<int>(s->size()),
                                   SQLITE_TRANSIENT);
        else if (auto* b = std::get_if<SqlBlob>(&value))
            rc = sqlite3_bind_blob(statement, index, b->bytes.data(),
                                   static_cast<int>(b->bytes.size()), SQLITE_TRANSIENT);
        else
            rc = sqlite3_bind_null(statement, index);
        if (rc != SQLITE_OK) {
            fail();
            return nullptr;
        }
        ++index;
    }
    return statement;
}

bool CommunityDatabase::run(const char* sql, const SqlParams& params) {
    sqlite3_stmt* statement = prepare(sql, params);
    if (!statement)
        return false;
    int rc = sqlite3_step(statement);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE || fail();
}

bool CommunityDatabase::run_durably(const char* sql, const SqlParams& params) {
    // SQLite takes the level only between transactions.
    if (!sqlite3_get_autocommit(db_) || !run("PRAGMA synchronous=FULL"))
        return false;
    const bool done = run(sql, params);
    run("PRAGMA synchronous=NORMAL");
    return done;
}

std::optional<std::vector<nlohmann::json>> CommunityDatabase::query(const char* sql,
                                                                    const SqlParams& params) {
    sqlite3_stmt* statement = prepare(sql, params);
    if (!statement)
        return std::nullopt;
    std::vector<nlohmann::json> rows;
    const int columns = sqlite3_column_count(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        nlohmann::json row = nlohmann::json::object();
        for (int c = 0; c < columns; ++c) {
            const char* name = sqlite3_column_name(statement, c);
            switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER:
                    row[name] = sqlite3_column_int64(statement, c);
                    break;
                case SQLITE_FLOAT:
                    row[name] = sqlite3_column_double(statement, c);
                    break;
                case SQLITE_TEXT:
                    row[name] = std::string(
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                        static_cast<size_t>(sqlite3_column_bytes(statement, c)));
                    break;
                case SQLITE_NULL:
                    row[name] = nullptr;
                    break;
                default:
                    break;
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE) {
        fail();
        return std::nullopt;
    }
    return rows;
}

nlohmann::json CommunityDatabase::query_one(const char* sql, const SqlParams& params) {
    auto rows = query(sql, params);
    if (!rows || rows->empty())
        return nullptr;
    return std::move(rows->front());
}

std::string CommunityDatabase::Columns::text(int column) const {
    const auto* bytes = sqlite3_column_text(statement_, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes),
                               static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                 : std::string();
}

bool CommunityDatabase::each(const char* sql,
                             const SqlParams& params,
                             const std::function<void(const Columns&)>& fn) {
    sqlite3_stmt* statement = prepare(sql, params);
    if (!statement)
        return false;
    const Columns columns(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        fn(columns);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE || fail();
}

std::optional<std::string> CommunityDatabase::query_blob(const char* sql, const SqlParams& params) {
    sqlite3_stmt* statement = prepare(sql, params);
    if (!statement)
        return std::nullopt;
    std::optional<std::string> blob;
    if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) == SQLITE_BLOB) {
        const void* bytes = sqlite3_column_blob(statement, 0);
        blob = std::string(static_cast<const char*>(bytes),
                           static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
    }
    sqlite3_reset(statement);
    return blob;
}

std::vector<std::string> CommunityDatabase::query_plan(const std::string& sql) {
    const std::string explain = "EXPLAIN QUERY PLAN " + sql;
    sqlite3_stmt* statement = nullptr;
    std::vector<std::string> lines;
    if (sqlite3_prepare_v2(db_, explain.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        fail();
        sqlite3_finalize(statement);
        return lines;
    }
    // Columns: id, parent, unused, detail.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* detail = reinterpret_cast<const char*>(sqlite3_column_text(statement, 3));
        lines.emplace_back(detail ? detail : "");
    }
    sqlite3_finalize(statement);
    return lines;
}

int CommunityDatabase::changes() const {
    return sqlite3_changes(db_);
}

void CommunityDatabase::set_commit_observer(std::function<void(int log_pages)> observer) {
    commit_observer_ = std::move(observer);
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int log_pages) {
            if (auto& observer = static_cast<CommunityDatabase*>(self)->commit_observer_)
                observer(log_pages);
            return SQLITE_OK;
        },
        this);
}

bool CommunityDatabase::checkpoint() {
    return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) ==
               SQLITE_OK ||
           fail();
}

std::filesystem::path CommunityDatabase::log_path() const {
    return sqlite3_filename_wal(sqlite3_db_filename(db_, "main"));
}

bool CommunityDatabase::transaction(const std::function<bool()>& fn) {
    if (transaction_lost())
        return false;
    // Inside another transaction (a whole request's) this one is a savepoint: its failure
    // undoes only its own writes.
    const bool nested = !sqlite3_get_autocommit(db_);
    if (!nested)
        out_of_space_ = false;
    // Kept prepared like any statement: parsing them again was a good part of a small write.
    if (!run(nested ? "SAVEPOINT nested" : "BEGIN IMMEDIATE"))
        return false;
    auto undo = [this, nested] {
        if (!nested)
            run("ROLLBACK");
        else if (run("ROLLBACK TO nested"))
            run("RELEASE nested");
    };
    ++depth_;
    bool done = false;
    try {
        done = fn();
    } catch (...) {
        --depth_;
        // Left open, the transaction would swallow every later write of the connection.
        if (!sqlite3_get_autocommit(db_))
            undo();
        throw;
    }
    --depth_;
    // After some failures (a full disk, an I/O error) SQLite has rolled the whole transaction
    // back itself, an outer one included: nothing is left to end, and last_error keeps the cause.
    if (sqlite3_get_autocommit(db_))
        return false;
    if (done && run(nested ? "RELEASE nested" : "COMMIT"))
        return true;
    // A commit that failed for a lock is still open; one that failed for the disk is not.
    if (!sqlite3_get_autocommit(db_))
        undo();
    return false;
}
