#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

// Bytes bound or read as a BLOB, kept apart from text so a picture never passes for UTF-8.
struct SqlBlob {
    std::string bytes;
};

using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string, SqlBlob>;
using SqlParams = std::vector<SqlValue>;

// One SQLite connection (the client store or the backend's) in WAL mode with foreign keys on. Every
// value reaches SQL as a bound parameter; statement texts are the caller's constants and are
// prepared once and kept. Not thread-safe: the backend's serial queue owns the one connection.
class CommunityDatabase {
public:
    // Nothing when the file cannot be opened or set up, also when a file of the store is not a
    // regular file with one name (CommunityStoreFiles).
    static std::unique_ptr<CommunityDatabase> open(const std::filesystem::path& path);
    ~CommunityDatabase();
    CommunityDatabase(const CommunityDatabase&) = delete;
    CommunityDatabase& operator=(const CommunityDatabase&) = delete;

    // Runs statements without parameters (the schema); false on the first failure.
    bool exec_script(const char* sql);
    // Runs one statement; false on failure.
    bool run(const char* sql, const SqlParams& params = {});
    // Runs one statement as a transaction of its own that is on the disk when it answers true:
    // the write-ahead log is synced at its commit (synchronous=FULL for it), where a commit
    // otherwise waits for a checkpoint or CommunityLogSync. False on failure, and inside a
    // transaction, whose commit is the outer one's.
    bool run_durably(const char* sql, const SqlParams& params = {});
    // Rows as objects keyed by column name: integers, reals, texts and nulls; blobs are left out.
    // Nothing on failure.
    std::optional<std::vector<nlohmann::json>> query(const char* sql, const SqlParams& params = {});
    // The first row, or null when there is none or the query failed.
    nlohmann::json query_one(const char* sql, const SqlParams& params = {});

    // A row read where the statement stands, valid only inside the call it is given to.
    class Columns {
    public:
        explicit Columns(sqlite3_stmt* statement) : statement_(statement) {}
        int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
        double real(int column) const { return sqlite3_column_double(statement_, column); }
        std::string text(int column) const;

    private:
        sqlite3_stmt* statement_;
    };
    // Calls fn with each row in place, for walks over many rows where making an object of each
    // would cost more than reading it. False on failure.
    bool each(const char* sql,
              const SqlParams& params,
              const std::function<void(const Columns&)>& fn);
    // The first column of the first row as a blob.
    std::optional<std::string> query_blob(const char* sql, const SqlParams& params = {});
    // Rows changed by the last run.
    int changes() const;
    // Frees the page cache's pages that no statement holds, after a burst (a bulk load) that
    // filled it with pages the screens will not read again soon.
    void release_memory();
    // The bytes of the connection's page cache in use.
    int64_t cache_bytes() const;

    // The plan SQLite picks for a statement, one line a step ("SEARCH feeds USING INDEX ..."),
    // without running it; empty when it does not prepare.
    std::vector<std::string> query_plan(const std::string& sql);
    // Called with each statement's text the first time it is prepared, so a test can read the
    // plans of the statements a request ran.
    void set_prepare_observer(std::function<void(const char* sql)> observer) {
        prepare_observer_ = std::move(observer);
    }

    // Called after each commit with the pages the write-ahead log holds. Once it is set the
    // connection no longer folds the log back into the store by itself: checkpoint() does.
    void set_commit_observer(std::function<void(int log_pages)> observer);
    // Folds the log back into the store as far as no reader still needs it (a passive
    // checkpoint); false on failure.
    bool checkpoint();

    // The write-ahead log's path. Under synchronous=NORMAL a commit is on disk only once the
    // log is synced (CommunityLogSync) or folded back.
    std::filesystem::path log_path() const;

    // Runs fn inside a transaction: committed when fn answers true, else rolled back. Inside
    // another transaction it is a savepoint: undone alone, or committed with the outer one.
    // When SQLite itself rolls the transaction back (a full disk, an I/O error) it is over:
    // every later statement inside it fails rather than commit on its own, and it answers
    // false.
    bool transaction(const std::function<bool()>& fn);

    // The last failure's message, for the debug log.
    const std::string& last_error() const { return last_error_; }
    // Whether a write since the outermost transaction began failed for want of disk space.
    bool out_of_space() const { return out_of_space_; }

private:
    explicit CommunityDatabase(sqlite3* db) : db_(db) {}
    sqlite3_stmt* prepare(const char* sql, const SqlParams& params);
    bool fail();

    // True when a transaction of ours is open but SQLite has ended it.
    bool transaction_lost() const { return depth_ > 0 && sqlite3_get_autocommit(db_); }

    sqlite3* db_ = nullptr;
    std::map<const char*, sqlite3_stmt*> statements_;
    std::string last_error_;
    bool out_of_space_ = false;
    // Transactions of ours open, savepoints included.
    int depth_ = 0;
    std::function<void(const char* sql)> prepare_observer_;
    std::function<void(int log_pages)> commit_observer_;
};
